/*
 * Builds the feedback text from the fields, keeps the feedback address in the key-value settings,
 * and posts the text through THttper, turning each outcome into a message for the operator.
 */
#include "maintenance/TFeedback.h"

#include "admin/TKeyValue2.h"
#include "core/TDatabase.h"
#include "maintenance/THttper.h"

QString TFeedback::Text() const {
    const QString crlf = QStringLiteral("\r\n");
    auto line = [&](const char* label, const QString& value) {
        // Labels are right-justified to 13 characters: "Zip" gets ten leading spaces, then ": ",
        // the value and CR LF.
        return QString::fromLatin1(label).rightJustified(13) + QStringLiteral(": ") + value + crlf;
    };
    const QString rule = QString(45, u'-') + crlf;
    QString remarks = Remarks;
    // CR LF is first reduced to LF so the second replacement gives every break exactly one CR LF;
    // replacing LF alone would turn CR LF into CR CR LF.
    remarks.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', crlf);
    if (!remarks.isEmpty() && !remarks.endsWith(crlf)) remarks += crlf;
    return line("Company", Company) + line("Address", Address) + line("Zip", Zip) + line("Linkman", Linkman) +
           line("LinkTel", LinkTel) + line("Email", Email) + line("Note", QString()) + rule + remarks + rule;
}

QString TFeedback::Endpoint(TDatabase& db) {
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    return settings.GetText(TKeyValue2::kFeedbackUrl).trimmed();
}

void TFeedback::SetEndpoint(TDatabase& db, const QString& address) {
    TKeyValue2 settings;
    settings.SetDatabase(&db);
    settings.SetText(TKeyValue2::kFeedbackUrl, address.trimmed());
}

bool TFeedback::Send(const QString& address, QString* message, int timeoutMs) const {
    if (address.trimmed().isEmpty()) {
        *message = QStringLiteral("没有设置反馈地址, 无法发送. 请在反馈表中填写反馈地址.");
        return false;
    }
    THttper http;
    http.TimeoutMs = timeoutMs;
    http.Fields << QStringLiteral("Data=") + Text();
    QString response, error;
    if (http.Post(address.trimmed(), &response, &error)) {
        *message = QStringLiteral(":) 反馈成功！谢谢您的支持！");
        return true;
    }
    *message = !response.trimmed().isEmpty()
                   ? response.trimmed()
                   : QStringLiteral(
                         "对不起,发送失败,请检查网络后重试,也可以把意见发到 support@chenggu.example. (%1)")
                         .arg(error);
    return false;
}
