#pragma once
// Les blocs à copier d'une réponse de l'assistant : des blocs clôturés dont
// l'info commence par le mot "a-copier", suivi d'un titre facultatif.

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct SegmentDeReponse {
    enum class Cas { texte, aCopier };
    Cas cas = Cas::texte;
    QString texte;                 // `texte` : les lignes ; `aCopier` : le contenu
    std::optional<QString> titre;  // `aCopier` seulement
    bool operator==(const SegmentDeReponse&) const = default;

    static SegmentDeReponse simple(QString t) { return {Cas::texte, std::move(t), std::nullopt}; }
    static SegmentDeReponse aCopier(std::optional<QString> titre, QString contenu) {
        return {Cas::aCopier, std::move(contenu), std::move(titre)};
    }
};

namespace BlocsACopier {

// La réponse en segments simples et blocs à copier, dans l'ordre.
QList<SegmentDeReponse> decouper(const QString& markdown);
// Absent quand l'info ne fait pas un bloc à copier ; sinon son titre facultatif.
std::optional<std::optional<QString>> blocACopier(const QString& info);

}  // namespace BlocsACopier
