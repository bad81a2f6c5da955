@echo off
rem Compiles the help project written into the output folder.
rem The engine fills in: %1 the compiler, %2 the project file, %3 the compiler's report,
rem %4 the output folder and %5 its drive.
%5
cd %4
%1 %2 > %3
