#pragma once

#include <QString>

#include <optional>

namespace vexo {

// The stages a transfer passes, numbered as the status line knows them.
enum SessionStage : int {
    StageResolving = 10,
    StageResolved = 11,
    StageConnecting = 20,
    StageConnected = 21,
    StageSending = 30,
    StageSent = 31,
    StageReceiving = 40,
    StageReceived = 41,
    StageControlReceived = 42,
    StagePrefetch = 43,
    StageClosing = 50,
    StageClosed = 51,
    StageHandleCreated = 60,
    StageHandleClosing = 70,
    StageComplete = 100,
    StageRedirect = 110,
};

// The status line's text for a stage; nothing for a created handle, which leaves the line as it is.
std::optional<QString> sessionStatusText(int stage);

// `text` with the password hidden where it stands as the password: the user information of an
// address ("ftp://user:***@host", with or without the scheme, whatever password it holds), a login
// line ("PASS ***"), an authorization header ("Authorization: Basic ***"), and, for a password of
// eight characters or more, anywhere it stands as a word of its own. The password's letters
// elsewhere stay as they are, so that a short password neither garbles a message nor tells which
// letters it has.
QString hidePassword(const QString &text, const QString &password);

// The text of an error number: empty for 0, otherwise "İnternet hatası " and the number.
QString INETERRORMSG(int error);

} // namespace vexo
