var s = "a\"b\\c\'d"; // esc
/* block
 comment */
function f() { return "http://x/<script>"; }
