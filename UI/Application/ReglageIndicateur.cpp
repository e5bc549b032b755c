/*
 * Holds the floating indicator's visibility in memory, backed by the stored settings, and converts
 * its position to and from a stored pair of numbers. Visibility changes go through definir, which
 * writes and then signals; relire reloads without signalling.
 */
#include "ReglageIndicateur.h"

#include "Core/Defauts.h"

#include <QtCore/QVariantList>

ReglageIndicateur& ReglageIndicateur::partage() {
    static ReglageIndicateur* r = new ReglageIndicateur;
    return *r;
}

ReglageIndicateur::ReglageIndicateur() {
    relire();
}

void ReglageIndicateur::relire() {
    // Un réglage relu du fichier n'est plus qu'un texte : seuls "true" et "false" comptent.
    const auto v = Defauts::standard().valeur(cle);
    // Starting from true covers both a missing value and an unknown one: a stored text "0" leaves
    // the indicator shown, while "false" hides it.
    affiche_ = true;
    if (v && (v->typeId() == QMetaType::Bool || v->toString() == u"false" || v->toString() == u"true"))
        affiche_ = v->toBool();
}

void ReglageIndicateur::definir(bool affiche) {
    // Written even when nothing changes, so a choice equal to the default is still stored.
    Defauts::standard().ecrire(cle, affiche);
    if (affiche == affiche_)
        return;
    affiche_ = affiche;
    emit afficheChange();
}

ReglesIndicateur::Place ReglageIndicateur::place(Defauts& defauts) {
    const auto v = defauts.valeur(clePlace);
    if (!v || (v->typeId() != QMetaType::QVariantList && v->typeId() != QMetaType::QStringList))
        return {};
    const QVariantList l = v->toList();
    if (l.size() != 2)
        return {};
    bool okx = false, oky = false;
    const double x = l[0].toDouble(&okx);
    const double y = l[1].toDouble(&oky);
    if (!okx || !oky)
        return {};
    // Not clamped here: ReglesIndicateur::origine does that when it uses the fractions.
    return {x, y};
}

void ReglageIndicateur::retenirPlace(Defauts& defauts, const ReglesIndicateur::Place& place) {
    defauts.ecrire(clePlace, QVariantList{place.x, place.y});
}
