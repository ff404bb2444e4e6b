package org.capsum;

/** What a column form does with a value capsum refuses. */
public enum OnError {
    /** Throw its {@link CapsumException}, with the value's place in {@link CapsumException#getIndex()}. */
    THROW,
    /** Give null in its place, and go on. */
    NULL
}
