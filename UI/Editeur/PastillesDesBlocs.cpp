/*
 * Puts a comment badge beside each page block whose thread count is at least one. Positions and
 * counts arrive separately: each setter stores its half, returns early if nothing changed, and
 * otherwise runs refaire() over both. The same pass runs when the host or the page moves or
 * resizes. It keeps a badge whose count and accent still match, replaces one that differs and
 * retires those left over. A click goes out through surClic with the block's id.
 */
#include "UI/Editeur/PastillesDesBlocs.h"

#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"

#include <QtCore/QEvent>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Clamping bounds the value before refaire() rounds it to int, so a huge number from the page
// cannot overflow the geometry.
std::optional<double> mesure(const QJsonValue& v) {
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return std::clamp(v.toDouble(), -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX));
}

// Plus tard : la pastille qui s'en va peut être celle qu'on vient de cliquer.
void retirer(const QPointer<PastilleDeCommentaires>& p) {
    if (!p)
        return;
    // Hidden at once, because deleteLater() acts only when control is back in the event loop.
    p->hide();
    p->deleteLater();
}

}  // namespace

// Returns nothing only when the value is not an array. An unreadable entry is skipped, so an array
// of bad entries yields an empty list, which clears the badges once applied.
std::optional<QList<PastillesDesBlocs::Place>> PastillesDesBlocs::lire(const QJsonValue& blocs) {
    if (!blocs.isArray())
        return std::nullopt;
    QList<Place> r;
    for (const QJsonValue& b : blocs.toArray()) {
        const QJsonObject o = b.toObject();
        const QString id = o.value(QStringLiteral("id")).toString();
        const auto haut = mesure(o.value(QStringLiteral("haut"))), bas = mesure(o.value(QStringLiteral("bas"))),
                   droite = mesure(o.value(QStringLiteral("droite")));
        if (!CoordinateurEditeurWeb::idDeBlocValide(id) || !haut || !bas || !droite)
            continue;
        // The bottom is raised to the top if needed: haut 50 and bas 30 are stored as 50 and 50,
        // so the height is never negative.
        r.append({id, *haut, std::max(*haut, *bas), *droite});
    }
    return r;
}

PastillesDesBlocs::PastillesDesBlocs(QWidget* hote, QWidget* page, QObject* parent)
    : QObject(parent), hote_(hote), page_(page) {
    if (hote_)
        hote_->installEventFilter(this);
    if (page_)
        page_->installEventFilter(this);
}

void PastillesDesBlocs::poserLesPlaces(QList<Place> places) {
    if (places == places_)
        return;
    places_ = std::move(places);
    refaire();
}

void PastillesDesBlocs::poserLesComptes(QMap<QString, qint64> compteurs, std::optional<QString> ouvert) {
    if (compteurs == compteurs_ && ouvert == ouvert_)
        return;
    compteurs_ = std::move(compteurs);
    ouvert_ = std::move(ouvert);
    refaire();
}

void PastillesDesBlocs::oublierLesPlaces() {
    poserLesPlaces({});
}

PastilleDeCommentaires* PastillesDesBlocs::pastille(const QString& bloc) const {
    return pastilles_.value(bloc).data();
}

QList<PastilleDeCommentaires*> PastillesDesBlocs::pastilles() const {
    QList<PastilleDeCommentaires*> r;
    for (const auto& p : pastilles_)
        if (p)
            r.append(p.data());
    return r;
}

bool PastillesDesBlocs::eventFilter(QObject* objet, QEvent* e) {
    // La vue change de taille ou la page bouge en elle : les pastilles suivent.
    if ((objet == hote_ || objet == page_) && (e->type() == QEvent::Resize || e->type() == QEvent::Move))
        refaire();
    return QObject::eventFilter(objet, e);
}

void PastillesDesBlocs::refaire() {
    if (!hote_)
        return;
    // Badges still in use move from pastilles_ to this map; what remains in pastilles_ at the end
    // is stale.
    QMap<QString, QPointer<PastilleDeCommentaires>> gardees;
    // Une page rendue à la réserve n'est plus sous la vue : rien à placer.
    const bool pageIci = !page_ || hote_->isAncestorOf(page_);
    // mapTo() requires hote_ to be an ancestor of the page, hence the pageIci test first.
    const QPoint origine = page_ && pageIci ? page_->mapTo(hote_, QPoint(0, 0)) : QPoint();
    const int hauteurDeLaPage = page_ ? page_->height() : hote_->height();
    for (const Place& place : pageIci ? places_ : QList<Place>()) {
        const qint64 compte = compteurs_.value(place.id);
        // An id without a count reads as 0 and gets no badge; if an id appears twice, its first
        // place wins.
        if (compte < 1 || gardees.contains(place.id))
            continue;
        const bool surligne = ouvert_ == place.id;
        QPointer<PastilleDeCommentaires> p = pastilles_.take(place.id);
        // Une pastille ne change ni de compte ni d'accent : elle est refaite.
        if (p && (p->compte() != compte || p->surligne() != surligne)) {
            retirer(p);
            p = nullptr;
        }
        if (!p) {
            p = new PastilleDeCommentaires(compte, surligne, hote_);
            // The click handler outlives this loop, so it captures its own copy of the id.
            const QString bloc = place.id;
            connect(p.data(), &PastilleDeCommentaires::clique, this, [this, bloc] {
                if (surClic)
                    surClic(bloc);
            });
        }
        const QSize t = p->sizeHint();
        // À droite du bloc, sur sa première ligne ; dans la vue quand la marge manque.
        const double ligne = std::min(place.bas - place.haut, 24.0);
        // With a 600-wide host, origin 0 and a 30-wide badge, the limit is 566: a block ending at
        // 580 asks for 588 and gets 566. The inner max keeps the upper bound from dropping below
        // 0, as clamp() requires.
        const int x = std::clamp(int(std::lround(place.droite)) + ecart, 0,
                                 std::max(0, hote_->width() - origine.x() - t.width() - marge));
        // A 20-high badge on a block spanning 100 to 300 is centred in the first 24 points, so y
        // is 102. On a block shorter than the badge the offset is 0 and the tops align.
        const int y = int(std::lround(place.haut + std::max(0.0, (ligne - t.height()) / 2)));
        p->setGeometry(QRect(origine + QPoint(x, y), t));
        // Un bloc hors de la vue de la page n'a pas sa pastille par-dessus le reste.
        p->setVisible(y + t.height() > 0 && y < hauteurDeLaPage);
        p->raise();
        gardees.insert(place.id, p);
    }
    for (const auto& p : pastilles_)
        retirer(p);
    pastilles_ = std::move(gardees);
}
