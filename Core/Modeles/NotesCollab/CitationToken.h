#pragma once
// Les références de citation d'une base de connaissances écrites dans un texte :
// "[[kb:slug:ref]]".

#include "Core/Modeles/Models/Message.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <optional>

namespace CitationToken {

struct Reference {
    QString slug;
    QString ref;
    bool operator==(const Reference&) const = default;
};

// Le motif d'un jeton (casse indifférente) : le slug en groupe 1, la référence en groupe 2.
const QRegularExpression& motif();

// Dans l'ordre du texte, telles qu'écrites.
QList<Reference> references(QStringView texte);

// Le texte coupé aux jetons : les morceaux entre eux tels quels, chaque jeton
// remplacé par le titre de sa citation ("Document introuvable" sans elle) et
// son adresse "quorel-kb://slug/ref encodée", telle qu'écrite.
struct Morceau {
    QString texte;
    std::optional<QString> lien;
    bool operator==(const Morceau&) const = default;
};
QList<Morceau> morceaux(QStringView texte, const QList<Citation>& citations);

// Chaque jeton devient un lien Markdown "quorel-kb://slug/ref" au titre de sa
// citation ("Document introuvable" sans elle).
QString render(QStringView texte, const QList<Citation>& citations);
// Une citation par jeton, toutes de ce titre.
QList<Citation> lues(QStringView texte, const QString& titre);
// Le texte d'un lien échappé pour Markdown.
QString escape(const QString& texte);

}  // namespace CitationToken

// Une adresse extérieure n'est reçue qu'en http ou https.
std::optional<QUrl> safeExternalURL(const std::optional<QString>& texte);
