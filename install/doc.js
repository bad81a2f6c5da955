// The help topics' only script. In the classic layout every "Related Topics" menu (See also,
// Example, Applies to, Source) is an HTML Help ActiveX control; a viewer or browser without
// that control would show nothing, so this script writes the menu's entries as plain links
// beside each control there. Topics read the same without it.
//
// Plain ECMAScript 3 and DOM Level 1 only: help viewers run pages in an old engine.
(function () {
  var kRelatedTopicsId = "adb880a6-d8ff-11cf-9377-00aa003b7a11";

  // Where ActiveX exists (the help viewer's own engine) the controls show themselves.
  function HasActiveX() {
    if (typeof window.ActiveXObject != "undefined") return true;
    try {
      return "ActiveXObject" in window;
    } catch (e) {
      return false;
    }
  }

  function ParamValue(params, name) {
    for (var i = 0; i < params.length; i++) {
      var n = params[i].getAttribute("name") || params[i].getAttribute("NAME") || "";
      if (n.toLowerCase() == name.toLowerCase()) {
        return params[i].getAttribute("value") || params[i].getAttribute("VALUE") || "";
      }
    }
    return null;
  }

  // "Text:See Also" -> "See Also".
  function MenuCaption(text) {
    if (text == null) return "";
    var colon = text.indexOf(":");
    return colon >= 0 ? text.substring(colon + 1) : text;
  }

  function AddLinks(control) {
    var params = control.getElementsByTagName("param");
    var items = [];
    for (var n = 1; ; n++) {
      var item = ParamValue(params, "Item" + n);
      if (item == null) break;
      var cut = item.lastIndexOf(";");
      if (cut < 0) continue;
      items[items.length] = {label: item.substring(0, cut), target: item.substring(cut + 1)};
    }
    if (items.length == 0) return;

    var span = document.createElement("span");
    span.className = "clsRelated";
    var caption = document.createElement("b");
    caption.appendChild(document.createTextNode(MenuCaption(ParamValue(params, "Text")) + ":"));
    span.appendChild(caption);
    for (var i = 0; i < items.length; i++) {
      if (i > 0) {
        var bar = document.createElement("font");
        bar.className = "clsSectionLink";
        bar.appendChild(document.createTextNode("|"));
        span.appendChild(bar);
      }
      var link = document.createElement("a");
      link.className = "clsSectionLink";
      link.href = items[i].target.replace(/^\s+|\s+$/g, "");
      link.appendChild(document.createTextNode(items[i].label.replace(/^\s+|\s+$/g, "")));
      span.appendChild(link);
    }
    control.parentNode.insertBefore(span, control);
  }

  function Run() {
    if (!document.getElementById || !document.getElementById("divClassic")) return;
    var active = HasActiveX();
    var objects = document.getElementsByTagName("object");
    var controls = [];
    for (var i = 0; i < objects.length; i++) {
      var id = objects[i].getAttribute("classid") || objects[i].getAttribute("CLASSID") || "";
      if (id.toLowerCase().indexOf(kRelatedTopicsId) >= 0) controls[controls.length] = objects[i];
    }
    // Collected first: adding links changes the live list. Where the controls work, the
    // style sheet's rule that hides them in newer engines is lifted.
    for (var j = 0; j < controls.length; j++) {
      if (active) {
        controls[j].className = "clsShown";
      } else {
        AddLinks(controls[j]);
      }
    }
  }

  try {
    Run();
  } catch (e) {
    // A page must never fail because of its menu links.
  }
})();
