package org.capsum.flink;

import org.apache.flink.table.annotation.DataTypeHint;
import org.apache.flink.table.annotation.InputGroup;
import org.apache.flink.table.functions.ScalarFunction;
import org.capsum.Capsum;
import org.capsum.CapsumException;
import org.capsum.Style;

/**
 * capitals(amount [, 'name=value', ...]) for Flink SQL: the amount (DECIMAL,
 * STRING, DOUBLE, INT or BIGINT) in Chinese financial capitals. A refused
 * amount fails the job with capsum's message; NULL gives NULL.
 * <pre>
 * CREATE TEMPORARY FUNCTION capitals AS 'org.capsum.flink.Capitals';
 * </pre>
 */
public class Capitals extends ScalarFunction {
    private static final long serialVersionUID = 1L;

    private transient Styles styles;

    /** What a refused amount gives: the job fails with capsum's message. */
    String refused(CapsumException e) {
        throw e;
    }

    public String eval(@DataTypeHint(inputGroup = InputGroup.ANY) Object amount, String... style) {
        if (amount == null) {
            return null;
        }
        if (styles == null) {
            styles = new Styles();
        }
        Style s = styles.of(style);
        if (s == null) {
            return null;
        }
        try {
            return amount instanceof String ? Capsum.toCapitals((String) amount, s)
                    : Capsum.toCapitals(Styles.number(amount), s);
        } catch (CapsumException e) {
            return refused(e);
        }
    }
}
