package org.capsum;

import java.io.Serializable;
import java.util.Arrays;
import java.util.Objects;

/**
 * A writing style: the choices capsum's core knows by name (unit, closing,
 * opening, rounding, zero, and figures for how figures are read) and their words, as capsum-cli's options and the
 * database functions' {@code name=value} arguments spell them. Immutable;
 * {@link #DEFAULT} is the accountant's form, what capsum-cli writes by
 * default (1001.05 gives 壹仟零壹元零伍分, 0 gives 零元整, 2.675 gives
 * 贰元陆角捌分); {@code Style.of("style=window")} is the capsum window's own.
 *
 * <pre>{@code
 * Style invoice = Style.of("unit=圆", "opening=人民币");
 * Style rules = Style.DEFAULT.with("closing", "rules");
 * }</pre>
 *
 * <p>Every name and word is the core's: this class only hands them over, and
 * a name or word the core does not know is refused with the core's message
 * (a {@link CapsumException} whose code is "style").
 */
public final class Style implements Serializable {
    private static final long serialVersionUID = 1L;

    /** Every choice at its default: the accountant's form (the C face's style 0). */
    public static final Style DEFAULT = new Style(0, new String[0]);

    /** The core's flags; derived again from the settings when a style is deserialized. */
    final transient int flags;
    private final String[] settings;

    private Style(int flags, String[] settings) {
        this.flags = flags;
        this.settings = settings;
    }

    /** A style sent to another JVM (a Spark executor) is the settings' style there, read by its core. */
    private Object readResolve() {
        return of(settings.clone());
    }

    /**
     * This style with the choice {@code name} set to {@code word} (an empty
     * word: that choice's default); the other choices stay.
     *
     * @throws CapsumException (code "style") for a name or word the core does not know
     */
    public Style with(String name, String word) {
        Objects.requireNonNull(name, "name");
        Objects.requireNonNull(word, "word");
        return set(name, word, name + "=" + word);
    }

    /**
     * This style with each {@code name=word} setting applied in turn (a later
     * one of the same name wins), as the database functions take them.
     *
     * @throws CapsumException (code "style") for a setting the core does not know
     */
    public Style with(String... settings) {
        Style style = this;
        for (String setting : settings) {
            Objects.requireNonNull(setting, "setting");
            style = style.set(null, setting, setting);
        }
        return style;
    }

    /** The default style with each {@code name=word} setting applied: {@code Style.of("unit=圆", "closing=rules")}. */
    public static Style of(String... settings) {
        return DEFAULT.with(settings);
    }

    private Style set(String name, String word, String setting) {
        Core core = Core.get();
        int next = core.styleSet(flags, name, word);
        if (next < 0) {
            String english = core.styleMessage(name, word, Core.MESSAGE_SHORT_QUOTE);
            String chinese = core.styleMessage(name, word, Core.MESSAGE_SHORT_QUOTE | Core.MESSAGE_CHINESE);
            throw CapsumException.of(Core.E_STYLE, english, chinese, 0);
        }
        String[] more = Arrays.copyOf(settings, settings.length + 1);
        more[settings.length] = setting;
        return new Style(next, more);
    }

    /** Two styles are equal when they write the same. */
    @Override
    public boolean equals(Object other) {
        return other instanceof Style && ((Style) other).flags == flags;
    }

    @Override
    public int hashCode() {
        return flags;
    }

    /** The settings given, in order ("unit=圆, closing=rules"); "default" for none. */
    @Override
    public String toString() {
        return settings.length == 0 ? "default" : String.join(", ", settings);
    }
}
