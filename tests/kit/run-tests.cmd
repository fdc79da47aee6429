@echo off
rem Runs every test program of this kit, each with a time limit, and writes
rem test-report.xml (JUnit) beside this file. The registry values that the
rem tests change are saved first and put back at the end; the runner lists
rem them when it starts. Name test programs to run only those.
"%~dp0kit-runner.exe" %*
exit /b %ERRORLEVEL%
