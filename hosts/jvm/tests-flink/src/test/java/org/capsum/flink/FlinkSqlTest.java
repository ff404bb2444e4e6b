package org.capsum.flink;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.math.BigDecimal;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import org.apache.flink.api.common.RuntimeExecutionMode;
import org.apache.flink.api.common.typeinfo.Types;
import org.apache.flink.runtime.testutils.MiniClusterResourceConfiguration;
import org.apache.flink.streaming.api.datastream.DataStream;
import org.apache.flink.streaming.api.environment.StreamExecutionEnvironment;
import org.apache.flink.table.api.bridge.java.StreamTableEnvironment;
import org.apache.flink.test.junit5.MiniClusterExtension;
import org.apache.flink.types.Row;
import org.apache.flink.util.CloseableIterator;
import org.capsum.Cli;
import org.capsum.IdentityTest;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.extension.RegisterExtension;

/** capsum's functions in Flink SQL on a MiniCluster, compared with capsum-cli row by row. */
class FlinkSqlTest {
    @RegisterExtension
    static final MiniClusterExtension CLUSTER = new MiniClusterExtension(
            new MiniClusterResourceConfiguration.Builder().setNumberTaskManagers(1).setNumberSlotsPerTaskManager(2).build());

    private static StreamExecutionEnvironment stream;
    private static StreamTableEnvironment env;

    @BeforeAll
    static void functions() {
        stream = StreamExecutionEnvironment.getExecutionEnvironment();
        stream.setRuntimeMode(RuntimeExecutionMode.BATCH);
        stream.setParallelism(2);
        env = StreamTableEnvironment.create(stream);
        for (String[] f : new String[][] {{"capitals", "Capitals"}, {"try_capitals", "TryCapitals"},
                {"read_capitals", "ReadCapitals"}, {"check_capitals", "CheckCapitals"}}) {
            env.executeSql("CREATE TEMPORARY FUNCTION " + f[0] + " AS 'org.capsum.flink." + f[1] + "'");
        }
    }

    private static List<Row> rows(String sql) {
        List<Row> out = new ArrayList<>();
        try (CloseableIterator<Row> it = env.executeSql(sql).collect()) {
            it.forEachRemaining(out::add);
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
        return out;
    }

    private static List<String> cli(List<String> options, List<String> lines) {
        List<byte[]> bytes = new ArrayList<>();
        lines.forEach(l -> bytes.add(Cli.bytes(l == null ? "" : l)));
        Cli.Lines out = Cli.lines(options, bytes);
        List<String> result = new ArrayList<>();
        for (int i = 0; i < lines.size(); i++) {
            result.add(lines.get(i) == null || out.message(i) != null ? null : out.out.get(i));
        }
        return result;
    }

    @Test
    void decimalsAndTextsAreCapsumCli() {
        Random rng = new Random(20261220L);
        List<String> texts = IdentityTest.amountTexts(rng, 30_000);
        texts.removeIf(t -> t.length() > 200 || t.trim().isEmpty() || t.indexOf('\n') >= 0 || t.indexOf('\r') >= 0);
        int n = 20_000;
        List<Row> input = new ArrayList<>();
        List<String> decimalLines = new ArrayList<>();
        List<String> stringLines = new ArrayList<>();
        for (int i = 0; i < n; i++) {
            BigDecimal d = rng.nextInt(50) == 0 ? null
                    : BigDecimal.valueOf((long) (rng.nextDouble() * Math.pow(10, 1 + rng.nextInt(15))), 2);
            String s = rng.nextInt(50) == 0 ? null : texts.get(i);
            input.add(Row.of((long) i, d, s));
            decimalLines.add(d == null ? null : d.toPlainString());
            stringLines.add(s);
        }
        // The rows come in as a stream (a VALUES of this size would take the planner minutes).
        DataStream<Row> data = stream.fromData(input,
                Types.ROW_NAMED(new String[] {"id", "d", "s"}, Types.LONG, Types.BIG_DEC, Types.STRING));
        env.createTemporaryView("incoming", env.fromDataStream(data));
        env.executeSql("CREATE TEMPORARY VIEW amounts AS SELECT id, CAST(d AS DECIMAL(15, 2)) AS d, s FROM incoming");
        List<Row> got = rows("SELECT id, capitals(d), try_capitals(s), capitals(d, 'unit=圆', 'closing=rules') "
                + "FROM amounts ORDER BY id");
        List<String> decimals = cli(List.of(), decimalLines);
        List<String> strings = cli(List.of(), stringLines);
        List<String> styled = cli(List.of("--unit", "圆", "--closing", "rules"), decimalLines);
        assertEquals(n, got.size());
        int refused = 0;
        for (int i = 0; i < n; i++) {
            Row r = got.get(i);
            assertEquals((long) i, r.getField(0));
            assertEquals(decimals.get(i), r.getField(1), "capitals of " + decimalLines.get(i));
            assertEquals(strings.get(i), r.getField(2), "try_capitals of " + stringLines.get(i));
            assertEquals(styled.get(i), r.getField(3));
            refused += stringLines.get(i) != null && strings.get(i) == null ? 1 : 0;
        }
        assertTrue(refused > 100, "refused: " + refused);
    }

    @Test
    void typesReadingCheckingAndRefusals() {
        Row r = rows("SELECT capitals(CAST(1001 AS INT)), capitals(CAST(-5 AS BIGINT)), capitals(CAST(0.1 AS DOUBLE)), "
                + "read_capitals('人民币壹仟零壹圆零伍分正'), check_capitals('9080', '玖仟捌佰元整'), "
                + "check_capitals(CAST(1001.05 AS DECIMAL(15,2)), capitals('1001.05'))").get(0);
        List<String> plain = cli(List.of(), List.of("1001", "-5", "0.1"));
        assertEquals(plain.get(0), r.getField(0));
        assertEquals(plain.get(1), r.getField(1));
        assertEquals(plain.get(2), r.getField(2));
        assertEquals(new BigDecimal("1001.05"), r.getField(3));
        assertEquals("mismatch", r.getField(4));
        assertEquals("ok", r.getField(5));
        String message = Cli.lines(List.of(), List.of(Cli.bytes("1,000.00"))).message(0);
        Exception e = assertThrows(Exception.class,
                () -> rows("SELECT capitals(s) FROM (VALUES ('1'), ('1,000.00')) AS t(s)"));
        StringBuilder chain = new StringBuilder();
        for (Throwable c = e; c != null; c = c.getCause()) {
            chain.append(c.getMessage()).append(" <- ");
        }
        assertTrue(chain.toString().contains(message), chain.toString());
    }
}
