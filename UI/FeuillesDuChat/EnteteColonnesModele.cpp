/*
 * Paints the column titles in one pass from the rectangles colonnes() computes, so what is drawn
 * and what callers read can't differ; those rectangles and sizeHint rest on the same width table.
 */
#include "UI/FeuillesDuChat/EnteteColonnesModele.h"

#include "Core/FeuillesDuChat/ChoixDuModele.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

namespace {

// Les marges des rangées : 14 de côté, 26 pour la radio, 8 entre les pièces.
constexpr int coteEntete = 14;
constexpr int radioEntete = 26;
constexpr int ecartEntete = 8;
constexpr int hauteurEntete = 28;

}  // namespace

EnteteColonnesModele::EnteteColonnesModele(QWidget* parent) : QWidget(parent) {
    setFont(Typographie::texte(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(hauteurEntete);
}

QList<EnteteColonnesModele::Colonne> EnteteColonnesModele::colonnes() const {
    static const QString titres[4] = {u"Entrée"_qs, u"Sortie"_qs, u"Contexte"_qs, u"Cache"_qs};
    // Place the four value columns from the right edge inwards, prepending to keep left-to-right
    // order; the model title takes what is left. At 500 px wide with value widths adding up to
    // 240, droite goes from 486 to 486 − 240 − 4 × 8 = 214, and the title spans 48 to 214. In a
    // narrow widget its width stops at 0 instead of going negative.
    int droite = width() - coteEntete;
    QList<Colonne> c, valeurs;
    for (int i = 3; i >= 0; --i) {
        const int l = TextesDeModele::largeursDesValeurs[i];
        valeurs.prepend({titres[i], QRect(droite - l, 0, l, height())});
        droite -= l + ecartEntete;
    }
    const int gauche = coteEntete + radioEntete + ecartEntete;
    c.append({u"Modèle"_qs, QRect(gauche, 0, std::max(0, droite - gauche), height())});
    c.append(valeurs);
    return c;
}

QSize EnteteColonnesModele::sizeHint() const {
    int l = 2 * coteEntete + radioEntete + ecartEntete;
    for (int v : TextesDeModele::largeursDesValeurs)
        l += v + ecartEntete;
    return {l + fontMetrics().horizontalAdvance(u"Modèle"_qs), hauteurEntete};
}

void EnteteColonnesModele::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
    const auto c = colonnes();
    for (qsizetype i = 0; i < c.size(); ++i)
        p.drawText(c[i].place, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::TextSingleLine,
                   c[i].titre);
}
