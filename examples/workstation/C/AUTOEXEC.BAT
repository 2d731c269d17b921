@ECHO OFF
REM Start-up of the example workstation.
ECHO Example workstation: drive C: is local, drive F: is the office server.
SET Z_STATION=PC01
CALL C:\DOS\SESSION.BAT
ECHO Ready.
