#pragma once
// Les références de citation d'une base de connaissances écrites dans un texte :
// "[[kb:slug:ref]]".

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace CitationToken {

struct Reference {
    QString slug;
    QString ref;
    bool operator==(const Reference&) const = default;
};

// Dans l'ordre du texte, telles qu'écrites.
QList<Reference> references(QStringView texte);

}  // namespace CitationToken
