#pragma once
// Les vignettes de première page des documents produits : gardées décodées
// en mémoire sous un budget de 32 Mio, clé : l'adresse telle que servie ; et
// les adresses qui n'en ont pas (404, corps illisible), pour lesquelles plus
// rien n'est demandé jusqu'à ce que la session oublie son contexte.

#include <QtCore/QCache>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class CacheVignettes final {
public:
    static CacheVignettes& partage();
    static constexpr qint64 budget = 33'554'432;

    std::optional<QImage> trouver(const QString& url) const;
    bool absente(const QString& url) const { return absentes_.contains(url); }
    // Vide le cache et l'ensemble des absentes.
    void vider();

    // L'image d'une adresse, ou une image nulle (pas d'adresse, absente
    // connue, échec). Seuls 404 et un corps illisible rangent l'adresse parmi
    // les absentes ; un autre échec laisse réessayer à la prochaine apparition.
    QCoro::Task<QImage> charger(API* api, QObject* proprietaire, std::optional<QString> url);

private:
    CacheVignettes();
    QCache<QString, QImage> cache_;
    QSet<QString> absentes_;
};

namespace FichiersGeneres {
// Le nom de la version PDF : le nom sans sa dernière extension, puis ".pdf"
// ("rapport.docx" → "rapport.pdf", "notes" → "notes.pdf").
QString nomPdf(const QString& filename);
}  // namespace FichiersGeneres
