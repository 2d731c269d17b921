@ECHO OFF
REM The post-login command of C:\NET\ZAVEL.SRV: the user's session.
SET Z_USER=%Z_LOGIN%
ECHO Good morning, %Z_USER%. Your session is ready.
