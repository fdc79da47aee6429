@echo off
rem Runs each saver of this kit full screen at its fastest speed and checks
rem that its GDI objects, USER objects and private bytes stay level, on every
rem monitor: soak.cmd [--minutes N] [NAME...] (10 minutes a saver by default).
"%~dp0soak.exe" %*
exit /b %ERRORLEVEL%
