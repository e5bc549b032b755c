/*
 * Opens a note in a real editor page and drives it by script. The constructor takes the lease,
 * shows the view in a window, connects the transport, then hands the entries to the bridge. After
 * that, reading and typing go through evaluer, which turns the asynchronous answer of the page
 * into a return value by waiting for it.
 */
#include "tests/UIEditeur/ClientEditeurWeb.h"

#include "Core/API/API.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

ClientEditeurWeb::ClientEditeurWeb(const QString& libelle, const QString& role, API* api, const QUrl& base,
                                   const QString& note)
    : bail(libelle, role, true) {
    // Awaited first: the token of the lease goes into the collaboration charge below.
    Tests::attendre(bail.tenir(note, api));
    fenetre.resize(480, 320);
    vue.widget()->setParent(&fenetre);
    vue.widget()->resize(480, 320);
    fenetre.show();
    entrees.base = base;
    entrees.noteOuverte = note;
    entrees.transport = &transport;
    entrees.collab = ChargeCollabMac{1, note, QString(), std::nullopt, bail.jeton()};
    transport.brancher(&bail, api);
    pont.poser(entrees);
}

QVariant ClientEditeurWeb::evaluer(const QString& script) {
    std::optional<QVariant> r;
    vue.evaluer(script, [&](const QVariant& v) { r = v; });
    Tests::attendreQue([&] { return r.has_value(); }, 10000);
    return r.value_or(QVariant());
}

QString ClientEditeurWeb::bloc(int i, const char* quoi) {
    return evaluer(QStringLiteral("(function(){var d=document.querySelectorAll('[data-bloc]')[%1];"
                                  "return d ? String(d.%2 || '') : null;})()")
                       .arg(i)
                       .arg(QString::fromUtf8(quoi)))
        .toString();
}

int ClientEditeurWeb::blocs() {
    return evaluer(u"document.querySelectorAll('[data-bloc]').length"_qs).toInt();
}

// The text becomes a script literal through a one-item JSON array: ["a"] loses its first and last
// characters and leaves "a", with quotes and line breaks already escaped. The input event is what
// tells the page of the change.
void ClientEditeurWeb::taper(int i, const QString& texte) {
    evaluer(
        QStringLiteral("(function(){var d=document.querySelectorAll('[data-bloc]')[%1];d.focus();"
                       "d.textContent=%2;d.dispatchEvent(new Event('input',{bubbles:true}));})()")
            .arg(i)
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{texte}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
}
