package org.capsum.flink;

import java.math.BigDecimal;
import org.apache.flink.table.annotation.DataTypeHint;
import org.apache.flink.table.functions.ScalarFunction;
import org.capsum.Capsum;

/** read_capitals(capitals) for Flink SQL: the amount, DECIMAL(15, 2); capitals capsum refuses fail the job. */
public class ReadCapitals extends ScalarFunction {
    private static final long serialVersionUID = 1L;

    public @DataTypeHint("DECIMAL(15, 2)") BigDecimal eval(String capitals) {
        return capitals == null ? null : Capsum.readCapitals(capitals);
    }
}
