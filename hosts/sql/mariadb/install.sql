-- capsum's functions in MariaDB or MySQL: capsum_udf.so in the server's
-- plugin folder (SHOW VARIABLES LIKE 'plugin_dir'), then, as a user with
-- INSERT on mysql.func:
CREATE FUNCTION capitals RETURNS STRING SONAME 'capsum_udf.so';
CREATE FUNCTION read_capitals RETURNS DECIMAL SONAME 'capsum_udf.so';
CREATE FUNCTION check_capitals RETURNS STRING SONAME 'capsum_udf.so';
CREATE FUNCTION check_capitals_message RETURNS STRING SONAME 'capsum_udf.so';
