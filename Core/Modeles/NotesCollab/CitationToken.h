#pragma once
// Les références de citation d'une base de connaissances écrites dans un texte :
// "[[kb:slug:ref]]".

#include "Core/Modeles/Models/Message.h"

#include <QtCore/QList>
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

// Dans l'ordre du texte, telles qu'écrites.
QList<Reference> references(QStringView texte);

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
