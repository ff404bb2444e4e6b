package org.capsum.hive;

import org.apache.hadoop.hive.ql.exec.Description;
import org.capsum.CapsumException;

/** try_capitals(amount [, 'name=value', ...]): as capitals(), with NULL for an amount capsum refuses. */
@Description(name = "try_capitals",
        value = "_FUNC_(amount [, 'name=value', ...]) - the amount in Chinese financial capitals, NULL if capsum refuses it")
public class TryCapitals extends Capitals {
    @Override
    String name() {
        return "try_capitals";
    }

    @Override
    String refused(CapsumException e) {
        return null;
    }
}
