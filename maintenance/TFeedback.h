#pragma once

#include <QString>

class TDatabase;

// The feedback the operator sends to the maker: the contact details and remarks as one text,
// posted as the form field Data to the address kept in the settings.
struct TFeedback {
    QString Company, Address, Zip, Linkman, LinkTel, Email, Remarks;

    // Seven labelled lines, a line of 45 hyphens, the remarks, 45 hyphens; every line ends in CR LF.
    QString Text() const;

    // The feedback address (a setting); empty when none is set.
    static QString Endpoint(TDatabase& db);
    static void SetEndpoint(TDatabase& db, const QString& address);

    // Posts the text; true when the server accepted it. Otherwise message says why (no address
    // set, the server's own answer, or the network failure).
    bool Send(const QString& address, QString* message, int timeoutMs = 15000) const;
};
