package org.capsum.spark;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.File;
import java.math.BigDecimal;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.apache.spark.sql.Dataset;
import org.apache.spark.sql.Row;
import org.apache.spark.sql.RowFactory;
import org.apache.spark.sql.SparkSession;
import org.apache.spark.sql.types.DataTypes;
import org.apache.spark.sql.types.StructType;
import org.capsum.Cli;
import org.capsum.IdentityTest;
import org.capsum.Style;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/**
 * capsum's functions in Spark SQL, local mode with four threads and Hive
 * support: the Hive functions loaded by CREATE TEMPORARY FUNCTION, and the
 * same through Spark's own UDF API (CapsumSpark.register), compared with
 * capsum-cli row by row, order and NULLs included.
 */
class SparkSqlTest {
    private static final long SEED = 20261219L;
    private static final int ROWS = 1_000_000;
    private static SparkSession spark;
    private static Path work;

    @BeforeAll
    static void start() throws Exception {
        work = Files.createTempDirectory("capsum-spark");
        System.setProperty("derby.system.home", work.toString());
        spark = SparkSession.builder()
                .master("local[4]")
                .appName("capsum")
                .config("spark.ui.enabled", "false")
                .config("spark.sql.shuffle.partitions", "4")
                .config("spark.sql.warehouse.dir", work.resolve("warehouse").toString())
                .config("spark.hadoop.javax.jdo.option.ConnectionURL", "jdbc:derby:memory:capsum;create=true")
                .enableHiveSupport()
                .getOrCreate();
        spark.sparkContext().setLogLevel("ERROR");
        for (String[] f : new String[][] {{"capitals", "Capitals"}, {"try_capitals", "TryCapitals"},
                {"read_capitals", "ReadCapitals"}, {"check_capitals", "CheckCapitals"}}) {
            spark.sql("CREATE TEMPORARY FUNCTION " + f[0] + " AS 'org.capsum.hive." + f[1] + "'");
        }
        CapsumSpark.register(spark, "udf_", Style.DEFAULT);
        CapsumSpark.register(spark, "invoice_", Style.of("unit=圆", "opening=人民币"));
    }

    @AfterAll
    static void stop() throws Exception {
        if (spark != null) {
            spark.stop();
        }
        if (work != null) {
            try (var files = Files.walk(work)) {
                files.sorted((a, b) -> b.compareTo(a)).map(Path::toFile).forEach(File::delete);
            }
        }
    }

    /** capsum-cli's outcome per line: the capitals, or null where it refused the line. */
    private static List<String> cli(List<String> options, List<String> lines) {
        List<byte[]> bytes = new ArrayList<>(lines.size());
        for (String l : lines) {
            bytes.add(Cli.bytes(l == null ? "" : l));
        }
        Cli.Lines out = Cli.lines(options, bytes);
        List<String> result = new ArrayList<>(lines.size());
        for (int i = 0; i < lines.size(); i++) {
            result.add(lines.get(i) == null || out.message(i) != null ? null : out.out.get(i));
        }
        return result;
    }

    @Test
    void aMillionRowsAreCapsumCli() {
        Random rng = new Random(SEED);
        List<String> texts = IdentityTest.amountTexts(rng, 200_000);
        texts.removeIf(t -> t.length() > 200 || t.indexOf('\n') >= 0 || t.indexOf('\r') >= 0 || t.trim().isEmpty());
        List<Row> rows = new ArrayList<>(ROWS);
        List<String> decimalLines = new ArrayList<>(ROWS);
        List<String> stringLines = new ArrayList<>(ROWS);
        for (int i = 0; i < ROWS; i++) {
            BigDecimal d = null;
            if (rng.nextInt(50) > 0) {
                long cents = (long) (rng.nextDouble() * Math.pow(10, 1 + rng.nextInt(15)));
                d = BigDecimal.valueOf(rng.nextInt(10) == 0 ? -cents : cents, 2);
            }
            String s = rng.nextInt(50) == 0 ? null : texts.get(rng.nextInt(texts.size()));
            rows.add(RowFactory.create((long) i, d, s));
            decimalLines.add(d == null ? null : d.toPlainString());
            stringLines.add(s);
        }
        StructType schema = new StructType()
                .add("id", DataTypes.LongType, false)
                .add("d", DataTypes.createDecimalType(15, 2))
                .add("s", DataTypes.StringType);
        Dataset<Row> table = spark.createDataFrame(rows, schema).repartition(4);
        table.createOrReplaceTempView("amounts");
        assertEquals(4, table.rdd().getNumPartitions());

        List<Row> got = spark.sql("SELECT id, capitals(d), try_capitals(s), udf_capitals(d), udf_try_capitals(s) "
                + "FROM amounts ORDER BY id").collectAsList();
        List<String> decimals = cli(List.of(), decimalLines);
        List<String> strings = cli(List.of(), stringLines);
        assertEquals(ROWS, got.size());
        int nulls = 0;
        int refused = 0;
        for (int i = 0; i < ROWS; i++) {
            Row r = got.get(i);
            assertEquals(i, r.getLong(0));
            assertEquals(decimals.get(i), r.getString(1), "capitals of " + decimalLines.get(i));
            assertEquals(strings.get(i), r.getString(2), "try_capitals of " + stringLines.get(i));
            assertEquals(decimals.get(i), r.getString(3), "udf_capitals of " + decimalLines.get(i));
            assertEquals(strings.get(i), r.getString(4), "udf_try_capitals of " + stringLines.get(i));
            nulls += decimalLines.get(i) == null ? 1 : 0;
            refused += stringLines.get(i) != null && strings.get(i) == null ? 1 : 0;
        }
        assertTrue(nulls > 1000 && refused > 1000, nulls + " NULLs, " + refused + " refused");

        // The same rows in a style, as arguments and as a registered style.
        List<Row> styled = spark.sql("SELECT capitals(d, 'unit=圆', 'opening=人民币'), invoice_capitals(d) "
                + "FROM amounts WHERE id < 100000 ORDER BY id").collectAsList();
        List<String> expected = cli(List.of("--unit", "圆", "--opening", "人民币"), decimalLines.subList(0, 100_000));
        for (int i = 0; i < styled.size(); i++) {
            assertEquals(expected.get(i), styled.get(i).getString(0));
            assertEquals(expected.get(i), styled.get(i).getString(1));
        }
    }

    @Test
    void aRefusedRowFailsTheQueryWithCapsumsMessage() {
        String[] refused = {"abc", "1e13", "1,000.00", "99999999999999"};
        for (String text : refused) {
            String message = Cli.lines(List.of(), List.of(Cli.bytes(text))).message(0);
            assertTrue(message != null, text + " is refused by capsum-cli");
            String sql = "SELECT capitals(s) FROM VALUES ('1'), ('" + text + "'), ('2') AS t(s)";
            Exception e = assertThrows(Exception.class, () -> spark.sql(sql).collectAsList(), text);
            assertTrue(chain(e).contains(message), text + ": " + chain(e));
            Exception u = assertThrows(Exception.class,
                    () -> spark.sql(sql.replace("capitals(s)", "udf_capitals(s)")).collectAsList(), text);
            assertTrue(chain(u).contains(message), text + ": " + chain(u));
            List<Row> soft = spark.sql(sql.replace("capitals(s)", "try_capitals(s)")).collectAsList();
            assertEquals(Arrays.asList(cli(List.of(), List.of("1")).get(0), null, cli(List.of(), List.of("2")).get(0)),
                    Arrays.asList(soft.get(0).getString(0), soft.get(1).getString(0), soft.get(2).getString(0)));
        }
        // A style the core does not know fails the query when it is planned, with the core's message.
        Exception e = assertThrows(Exception.class,
                () -> spark.sql("SELECT capitals(1, 'unit=园')").collectAsList());
        assertTrue(chain(e).contains("unit must be 元 or 圆, not '园'."), chain(e));
        Exception type = assertThrows(Exception.class,
                () -> spark.sql("SELECT capitals(CAST(1 AS FLOAT))").collectAsList());
        assertTrue(chain(type).contains("DOUBLE or DECIMAL"), chain(type));
    }

    private static String chain(Throwable t) {
        StringBuilder b = new StringBuilder();
        for (Throwable c = t; c != null; c = c.getCause()) {
            b.append(c.getMessage()).append(" <- ");
        }
        return b.toString();
    }

    @Test
    void everyArgumentTypeReadingAndChecking() {
        String sql = "SELECT capitals(CAST(1001 AS INT)), capitals(CAST(-5 AS BIGINT)), capitals(CAST(0.1 AS DOUBLE)), "
                + "capitals(CAST('1001.05' AS VARCHAR(10))), capitals(NULL), capitals(1001.05, 'closing=rules'), "
                + "read_capitals(capitals(1001.05)), check_capitals(9080, capitals(9800)), "
                + "check_capitals('1001.05', capitals(1001.05)), check_capitals('abc', '壹元整'), "
                + "udf_read_capitals('人民币壹仟零壹圆零伍分正'), udf_check_capitals(CAST(9080 AS DECIMAL(15,2)), capitals(9080))";
        Row r = spark.sql(sql).collectAsList().get(0);
        List<String> plain = cli(List.of(), List.of("1001", "-5", "0.1", "1001.05"));
        assertEquals(plain.get(0), r.getString(0));
        assertEquals(plain.get(1), r.getString(1));
        assertEquals(plain.get(2), r.getString(2));
        assertEquals(plain.get(3), r.getString(3));
        assertEquals(null, r.get(4));
        assertEquals(cli(List.of("--closing", "rules"), List.of("1001.05")).get(0), r.getString(5));
        assertEquals(new BigDecimal("1001.05"), r.getDecimal(6));
        assertEquals("mismatch", r.getString(7));
        assertEquals("ok", r.getString(8));
        assertEquals("error", r.getString(9));
        assertEquals(new BigDecimal("1001.05"), r.getDecimal(10));
        assertEquals("ok", r.getString(11));
        Exception e = assertThrows(Exception.class, () -> spark.sql("SELECT read_capitals('壹仟壹元整')").collectAsList());
        assertTrue(chain(e).contains(Cli.lines(List.of("--read"), List.of(Cli.bytes("壹仟壹元整"))).message(0)), chain(e));
    }
}
