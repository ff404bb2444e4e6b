package org.capsum.flink;

import java.util.Arrays;
import org.capsum.Style;

/** The style arguments of a row; the last ones are kept, so that a column of the same settings is read once. */
final class Styles {
    private String[] lastWords = new String[0];
    private Style last = Style.DEFAULT;

    /** The style, or null when a setting is NULL. */
    Style of(String[] words) {
        if (words == null) {
            return Style.DEFAULT;
        }
        if (!Arrays.equals(words, lastWords)) {
            for (String w : words) {
                if (w == null) {
                    return null;
                }
            }
            last = Style.of(words);
            lastWords = words.clone();
        }
        return last;
    }

    static Number number(Object value) {
        if (value instanceof Number) {
            return (Number) value;
        }
        throw new IllegalArgumentException("capsum takes DECIMAL, STRING, DOUBLE, INT or BIGINT amounts, not "
                + value.getClass().getName());
    }
}
