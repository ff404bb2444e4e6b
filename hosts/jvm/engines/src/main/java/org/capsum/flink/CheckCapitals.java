package org.capsum.flink;

import org.apache.flink.table.annotation.DataTypeHint;
import org.apache.flink.table.annotation.InputGroup;
import org.apache.flink.table.functions.ScalarFunction;
import org.capsum.Capsum;
import org.capsum.Style;

/** check_capitals(figure, capitals [, 'name=value', ...]) for Flink SQL: 'ok', 'same-amount', 'mismatch' or 'error'. */
public class CheckCapitals extends ScalarFunction {
    private static final long serialVersionUID = 1L;

    private transient Styles styles;

    public String eval(@DataTypeHint(inputGroup = InputGroup.ANY) Object figure, String capitals, String... style) {
        if (figure == null || capitals == null) {
            return null;
        }
        if (styles == null) {
            styles = new Styles();
        }
        Style s = styles.of(style);
        if (s == null) {
            return null;
        }
        return (figure instanceof String ? Capsum.check((String) figure, capitals, s)
                : Capsum.check(Styles.number(figure), capitals, s)).getVerdict().toString();
    }
}
