/*
 * Derives date and time patterns from a locale's short formats by editing the pattern text. Both
 * edits scan the pattern through forEachField, which passes over quoted text, so a letter y or m
 * inside quotes is not taken for a field. The positions it reports are those in the whole pattern,
 * so they can be used to cut it.
 */
#include "platform/locale/DateTimePatterns.h"

namespace platform {

namespace {

bool isCLocale(const QLocale& locale) { return locale.language() == QLocale::C; }

// Calls f(index, ch) for every pattern character that is not quoted text.
template <typename F>
void forEachField(const QString& pattern, F f) {
    // A doubled quote flips this twice and so leaves it as it was.
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) f(i, c);
    }
}

}  // namespace

QString shortDatePattern(const QLocale& locale) {
    if (isCLocale(locale)) return QStringLiteral("yyyy/MM/dd");
    return locale.dateFormat(QLocale::ShortFormat);
}

QString shortDatePatternFullYear(const QLocale& locale) {
    const QString pattern = shortDatePattern(locale);
    QString out;
    out.reserve(pattern.size() + 2);
    qsizetype copied = 0;
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    // Copies what lies between the last run and this one, then writes yyyy for the run. For
    // dd/MM/yy the run is 6 to 8, giving dd/MM/ and yyyy.
    auto flushRun = [&] {
        if (runStart < 0) return;
        out += QStringView(pattern).mid(copied, runStart - copied);
        out += QStringLiteral("yyyy");
        copied = runEnd;
        runStart = -1;
    };
    forEachField(pattern, [&](qsizetype i, QChar c) {
        if (c == u'y') {
            if (runStart < 0 || runEnd != i) {
                flushRun();
                runStart = i;
            }
            runEnd = i + 1;
        }
    });
    // A run that ends the pattern has no later y to flush it.
    flushRun();
    out += QStringView(pattern).mid(copied);
    return out;
}

QString timePatternWithSeconds(const QLocale& locale) {
    if (isCLocale(locale)) return QStringLiteral("HH:mm:ss");
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    bool hasSeconds = false;
    qsizetype hourEnd = -1;
    qsizetype minuteStart = -1;
    qsizetype minuteEnd = -1;
    forEachField(pattern, [&](qsizetype i, QChar c) {
        if (c == u's') hasSeconds = true;
        if ((c == u'h' || c == u'H') && minuteStart < 0) hourEnd = i + 1;
        // Only the first run of m counts; hours are no longer noted once it has begun.
        if (c == u'm' && (minuteStart < 0 || minuteEnd == i)) {
            if (minuteStart < 0) minuteStart = i;
            minuteEnd = i + 1;
        }
    });
    if (hasSeconds) return pattern;
    if (minuteStart < 0) return pattern + QStringLiteral(":ss");
    QString joint = QStringLiteral(":");
    // H.mm has the hour end at 1 and the minutes start at 2, so the joint is a full stop and the
    // result H.mm.ss. With nothing between them, or with quoted text there, the colon stays.
    if (hourEnd >= 0 && hourEnd < minuteStart) {
        QString between = pattern.mid(hourEnd, minuteStart - hourEnd);
        if (!between.contains(u'\'')) joint = between;
    }
    // What follows the minutes is kept after the seconds: h:mm AP becomes h:mm:ss AP.
    return pattern.left(minuteEnd) + joint + QStringLiteral("ss") + pattern.mid(minuteEnd);
}

}  // namespace platform
