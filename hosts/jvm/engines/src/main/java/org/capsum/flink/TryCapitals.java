package org.capsum.flink;

import org.capsum.CapsumException;

/** try_capitals(amount [, 'name=value', ...]) for Flink SQL: as capitals, NULL for an amount capsum refuses. */
public class TryCapitals extends Capitals {
    private static final long serialVersionUID = 1L;

    @Override
    String refused(CapsumException e) {
        return null;
    }
}
