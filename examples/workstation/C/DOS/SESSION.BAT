@ECHO OFF
REM The session job of the example workstation.
REM 0. The office server: drive G: is linked to FS1's PUBLIC directory and
REM    put on the search path for the session.
F:\PUBLIC\LINK.EXE INS G: FS1/SYS:PUBLIC -S
IF ERRORLEVEL 1 GOTO NOLINK
REM 1. The administrator's menus: compile every source, then turn one back
REM    into source (UTILS.SRC is kept as UTILS.BAK).
MENUCOMP F:\MENUS\*.SRC
IF ERRORLEVEL 1 GOTO MENUFAIL
MENUDCMP F:\MENUS\UTILS.DAT
GOTO PROFILE
:MENUFAIL
ECHO The menus did not compile.
:PROFILE
REM 2. The user's session: the profile program writes C:\TEMP\ZAVEL_O.BAT,
REM    which sets up the session and starts the menu runtime.
REM    This workstation has no network log-in, so the user's name and
REM    groups come from the environment.
SET Z_USER=SMITH
SET Z_GROUPS=STAFF
SET Z_CONFIG=F:\PUBLIC\CFG\
SET Z_FILEDIR=C:\TEMP\
SET Z_SERVER=FS1
REM    Before it, the user's Windows settings: INIWARD rebuilds WIN.INI and
REM    SYSTEM.INI from the administrator's WIN.DEF and SYSTEM.DEF in
REM    F:\PUBLIC\CFG; then a status line by the time of day.
C:
CD \WINDOWS
INIWARD WIN SYSTEM -s
IF ERRORLEVEL 1 ECHO INIWARD could not update the Windows settings.
CD \
CLOCKOK 08:00 18:00
IF ERRORLEVEL 1 GOTO OFFICE
SHOWLINE Outside office hours: the help desk is closed.
GOTO MENU
:OFFICE
SHOWLINE Office hours: the help desk is on extension 200.
:MENU
ZAVEL_P
IF ERRORLEVEL 1 GOTO FAILED
CLS
ECHO Starting the session that ZAVEL_P wrote to C:\TEMP\ZAVEL_O.BAT ...
CALL C:\TEMP\ZAVEL_O.BAT
GOTO END
:FAILED
ECHO The profile program ended without a session.
:END
REM 3. The session is over: drive G: goes, and with it G:. on the search path.
F:\PUBLIC\LINK.EXE DEL G:
GOTO DONE
:NOLINK
ECHO Drive G: could not be linked to the office server.
:DONE
