/*
 * Plays the sounds of the message windows. PlayEventSound looks for the sound's Windows media file
 * on the drives and plays it with libcanberra, falling back to a desktop event id when no file is
 * found; without canberra nothing plays. EventSoundFileName picks the file name by system version,
 * and EventId gives the desktop sound name. One canberra context, created on first use, serves
 * both playing and StopSound, and the handles are canberra play ids.
 */
#include "platform/sound.h"

#include "platform/testmode.h"

#include "support/textlist.h"

#include <QFileInfo>
#include <QOperatingSystemVersion>

#ifdef ZINSORA_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace platform {

QString EventSoundFileName(EventSound sound, int systemMajorVersion) {
    // Windows versions below 6 name the media files differently; Information uses the same file in
    // both cases.
    const bool old = systemMajorVersion < 6;
    switch (sound) {
    case EventSound::Warning:
        return old ? QStringLiteral("Windows XP - ошибка.wav") : QStringLiteral("Windows Error.wav");
    case EventSound::Error:
        return old ? QStringLiteral("Windows XP - критическая ошибка.wav")
                   : QStringLiteral("Windows Critical Stop.wav");
    case EventSound::Information:
        return QStringLiteral("notify.wav");
    case EventSound::Question:
        return old ? QStringLiteral("Windows XP - восклицание.wav")
                   : QStringLiteral("Windows Exclamation.wav");
    }
    // Reached only for a value outside the enum; the empty name then matches no file.
    return {};
}

namespace {

int SystemMajorVersion() {
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    // Only Windows has the XP-era names; every other system takes the current ones.
    return v.type() == QOperatingSystemVersion::Windows ? v.majorVersion() : 10;
}

// Marked maybe_unused because only the canberra build calls it.
[[maybe_unused]] const char *EventId(EventSound sound) {
    switch (sound) {
    case EventSound::Warning:
        return "dialog-warning";
    case EventSound::Error:
        return "dialog-error";
    case EventSound::Information:
        return "dialog-information";
    case EventSound::Question:
        return "dialog-question";
    }
    return "dialog-information";
}

#ifdef ZINSORA_HAVE_CANBERRA
ca_context *Context() {
    // Initialised once under the rule for function statics; a failed create stays null for the
    // rest of the run, so every later play returns 0.
    static ca_context *ctx = [] {
        ca_context *c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Zinsora", nullptr);
        return c;
    }();
    return ctx;
}
#endif

} // namespace

int PlayEventSound(EventSound sound) {
    if (testing::TestMode())
        return 0;
    const QString wanted =
        QStringLiteral("?:\\WINDOWS\\Media\\") + EventSoundFileName(sound, SystemMajorVersion());
    const QString resolved = support::ResolveDrivePath(wanted);
    // A resolved path still equal to the "?" pattern counts as not found, and isFile rules out a
    // folder of that name.
    const bool haveFile = resolved != wanted && QFileInfo(resolved).isFile();
#ifdef ZINSORA_HAVE_CANBERRA
    ca_context *ctx = Context();
    if (!ctx)
        return 0;
    static int nextId = 0;
    // Ids run 1, 2, 3 and so on; a non-positive counter is reset to 1, which keeps 0 free to mean
    // no sound.
    const int id = ++nextId > 0 ? nextId : (nextId = 1);
    int rc;
    if (haveFile) {
        const QByteArray path = QFileInfo(resolved).absoluteFilePath().toLocal8Bit();
        // Cache control "never" keeps canberra from caching the file's sample.
        rc = ca_context_play(ctx, uint32_t(id), CA_PROP_MEDIA_FILENAME, path.constData(),
                             CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
    } else {
        rc = ca_context_play(ctx, uint32_t(id), CA_PROP_EVENT_ID, EventId(sound), CA_PROP_EVENT_DESCRIPTION,
                             "Zinsora message", nullptr);
    }
    // The id is returned only when the play call succeeded; otherwise the caller gets 0, which
    // StopSound ignores.
    return rc == CA_SUCCESS ? id : 0;
#else
    Q_UNUSED(haveFile);
    return 0;
#endif
}

void StopSound(int handle) {
    if (handle <= 0)
        return;
#ifdef ZINSORA_HAVE_CANBERRA
    if (ca_context *ctx = Context())
        ca_context_cancel(ctx, uint32_t(handle));
#endif
}

} // namespace platform
