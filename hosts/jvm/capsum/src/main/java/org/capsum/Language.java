package org.capsum;

/** The language of capsum's messages: the English capsum-cli writes, or the Chinese a bookkeeper reads. */
public enum Language {
    /** "'abc' is not a valid floating point value." */
    ENGLISH(0),
    /** "'abc' 不是有效的金额数字。" */
    CHINESE(Core.MESSAGE_CHINESE);

    final int flags;

    Language(int flags) {
        this.flags = flags;
    }
}
