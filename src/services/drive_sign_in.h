#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

class QNetworkAccessManager;

// What Google's token endpoint handed out. The refresh token is empty when
// the answer carried none.
struct DriveTokens {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
};

// Google sign-in for an installed program: the authorisation code flow with
// PKCE in the system browser and a redirect to a port on 127.0.0.1, limited to
// the files the till itself creates. The client id (and the secret, when the
// provider issues one) and the addresses are preferences.
namespace drive_sign_in
{
inline constexpr auto kScope = "https://www.googleapis.com/auth/drive.file";

// Opens the browser and waits for the redirect. A refusal or a closed browser
// fails with "Google sign-in was cancelled"; other failures with a sentence.
QCoro::Task<DriveTokens> withBrowser(QNetworkAccessManager *network);
// A new access token from a stored refresh token, without showing anything.
QCoro::Task<DriveTokens> refresh(QNetworkAccessManager *network, QString refreshToken);
} // namespace drive_sign_in
