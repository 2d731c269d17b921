@ECHO OFF
REM The post-login command of C:\NET\ZAVEL.SRV: the department share on G:.
C:\NET\NET USE G: \\FS1\DATA
IF EXIST G:\PROJECTS\README.TXT ECHO The department share is on G:.
