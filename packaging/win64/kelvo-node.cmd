@echo off
rem Runs the kelvo door for one caller on a Windows board, the way the
rem board's door entry starts it; README.txt gives the entry for each board.
rem
rem   kelvo-node.cmd NODE-DIR DROP LINE [HANGUP-FILE]
rem
rem NODE-DIR     Kelvo's own directory for this node of the board: it holds
rem              ZAKELVO.CFG and keeps KELVOERR.LOG and this script's log,
rem              kelvo-node.log. Best on the board's drive, where DOOR.SYS
rem              is hard-linked in.
rem DROP         the DOOR.SYS that the board wrote for this caller, or the
rem              directory it wrote it in.
rem LINE         where the caller is, as KELVO_COM1 takes it: door32 (the
rem              socket or COM port the DOOR32.SYS beside DROP names, read
rem              where the board wrote it), telnet:door32, utf8:door32 or
rem              utf8:telnet:door32; COM5 for a port the board leaves
rem              closed. It is wired to all four COM ports, so the one
rem              DOOR.SYS names is it.
rem HANGUP-FILE  what the SysOp's F9 creates to have the board hang up.
rem
rem DOOR.SYS is hard-linked into NODE-DIR for the call, or, on another drive,
rem where no hard link reaches, linked symbolically, so the door reads the
rem board's file in place; the link is removed after the call. The caller's
rem password is never copied, and no file of it is left behind once the
rem board removes its own. kelvo.exe and kelvo-sfdoors.exe are taken
rem from this script's own directory. Messages go to the log, never to the
rem caller; a drop file that cannot be used sends the caller back to the
rem board at once.
setlocal EnableExtensions
if "%~3"=="" (
  echo usage: kelvo-node.cmd NODE-DIR DROP LINE [HANGUP-FILE] 1>&2
  exit /b 2
)
set "NODE=%~f1"
set "DROP=%~f2"
set "LINE=%~3"
set "HANGUP=%~4"
set "HERE=%~dp0"
if not exist "%NODE%\" exit /b 0
set "LOG=%NODE%\kelvo-node.log"

if exist "%DROP%\" set "DROP=%DROP%\DOOR.SYS"
if not exist "%DROP%" goto nodrop
for %%F in ("%DROP%") do set "DROPDIR=%%~dpF"
set "DROPDIR=%DROPDIR:~0,-1%"

rem door32 behind utf8: and telnet:, in that order, as the door reads LINE:
rem the door reads the board's DOOR32.SYS where it is (door32:PATH).
set "FORM=%LINE%"
if /i "%FORM:~0,5%"=="utf8:" set "FORM=%FORM:~5%"
if /i "%FORM:~0,7%"=="telnet:" set "FORM=%FORM:~7%"
if /i "%FORM%"=="door32" set "LINE=%LINE%:%DROPDIR%"

rem A hard link where the volume allows it, else a symbolic link, which
rem crosses drives but needs the right to make one (an administrator's, or
rem Windows' developer mode). Whether a link was made is seen by the file
rem being there: not every cmd sets ERRORLEVEL for mklink. A DOOR.SYS that
rem cannot be removed first would be taken for the link: it may be an
rem earlier caller's.
del /f /q "%NODE%\DOOR.SYS" "%NODE%\DOOR32.SYS" 2>nul
if exist "%NODE%\DOOR.SYS" goto left
mklink /H "%NODE%\DOOR.SYS" "%DROP%" >nul 2>nul
if not exist "%NODE%\DOOR.SYS" mklink "%NODE%\DOOR.SYS" "%DROP%" >nul 2>>"%LOG%"
if not exist "%NODE%\DOOR.SYS" goto unlinked
"%HERE%kelvo-sfdoors.exe" "%NODE%" 2>>"%LOG%"
if errorlevel 1 goto done

cd /d "%NODE%"
set "KELVO_COM1=%LINE%"
set "KELVO_COM2=%LINE%"
set "KELVO_COM3=%LINE%"
set "KELVO_COM4=%LINE%"
if not "%HANGUP%"=="" set "KELVO_HANGUP_FILE=%HANGUP%"
"%HERE%kelvo.exe" 2>>"%LOG%"
set "ENDED=%ERRORLEVEL%"
del /f /q "%NODE%\DOOR.SYS" 2>nul
exit /b %ENDED%

:done
del /f /q "%NODE%\DOOR.SYS" 2>nul
exit /b 0

rem The messages with paths stand outside any parenthesis, where a path such
rem as C:\Program Files (x86) would end the block early, and take the paths
rem as FOR's variables, put in after the line is read: a path expanded as a
rem variable, such as C:\Sys and Ops written with an ampersand, would end the
rem echo at the ampersand and run the rest as a command.
:nodrop
for %%D in ("%DROP%") do echo kelvo-node.cmd: no %%~D>>"%LOG%"
exit /b 0

:unlinked
for %%D in ("%DROP%") do for %%N in ("%NODE%") do echo kelvo-node.cmd: %%~D cannot be linked into %%~N: no hard link reaches another drive, and no symbolic link may be made: keep NODE-DIR on the drive of the board's drop files, or let the board's account make symbolic links>>"%LOG%"
exit /b 0

:left
for %%N in ("%NODE%") do echo kelvo-node.cmd: %%~N\DOOR.SYS cannot be removed: another program may have it open; the caller is sent back>>"%LOG%"
exit /b 0
