#include "ApercuDeBlocs.h"

#include "Core/Modeles/NotesConteneurs/Conteneurs.h"
#include "LiaisonsDeBloc.h"
#include "UI/Typographie.h"

#include <QtWidgets/QVBoxLayout>

ApercuDeBlocs::ApercuDeBlocs(QList<BlocNote> blocs, QWidget* parent, Hote hote)
    : QWidget(parent),
      blocs_(std::move(blocs)),
      hote_(std::move(hote)),
      liaisons_(new QObject(this)),
      mep_(new Liaison<MiseEnPageNote>(MiseEnPageNote::vide(), liaisons_)),
      pile_(new QVBoxLayout(this)) {
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(2);
    profondeurs_ = profondeursEffectives(blocs_);
    couleurs_ = Conteneurs::couleursHeritees(blocs_, profondeurs_);
    rangees_.fill(nullptr, blocs_.size());
    montrer();
}

qint64 ApercuDeBlocs::rangNumerote(const QList<BlocNote>& blocs, qsizetype i) {
    if (i <= 0 || i >= blocs.size() || blocs[i].nature != NatureBloc::numero)
        return 1;
    qint64 n = 1;
    for (qsizetype k = i - 1; k >= 0; --k) {
        const BlocNote& b = blocs[k];
        if (b.nature != NatureBloc::numero || b.indent != blocs[i].indent || b.profondeur != blocs[i].profondeur)
            break;
        ++n;
    }
    return n;
}

qint64 ApercuDeBlocs::rangDuTableau(const QList<BlocNote>& blocs, qsizetype i) {
    qint64 n = 0;
    for (qsizetype k = 0; k < i && k < blocs.size(); ++k)
        n += blocs[k].nature == NatureBloc::tableau;
    return n;
}

RangeeBloc* ApercuDeBlocs::rangee(qsizetype i) const {
    return i >= 0 && i < rangees_.size() && rangees_[i] && !rangees_[i]->isHidden() ? rangees_[i] : nullptr;
}

QList<RangeeBloc*> ApercuDeBlocs::rangeesVisibles() const {
    QList<RangeeBloc*> l;
    for (RangeeBloc* r : rangees_)
        if (r && !r->isHidden())
            l << r;
    return l;
}

void ApercuDeBlocs::basculer(const QUuid& id) {
    if (!replies_.remove(id))
        replies_.insert(id);
    montrer();
}

QVBoxLayout* ApercuDeBlocs::tranche(qsizetype i) {
    // Les rangées vont par tranches : le dessin d'une rangée ne parcourt que ses voisines de
    // tranche, et non toute la note.
    const qsizetype t = i / parTranche;
    if (tranches_.size() <= t)
        tranches_.resize(t + 1, nullptr);
    if (!tranches_[t]) {
        auto* w = new QWidget(this);
        auto* pile = new QVBoxLayout(w);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(2);
        int avant = 0;
        for (qsizetype k = 0; k < t; ++k)
            avant += tranches_[k] != nullptr;
        pile_->insertWidget(avant, w);
        tranches_[t] = pile;
    }
    return tranches_[t];
}

void ApercuDeBlocs::montrer() {
    const QList<bool> caches = Conteneurs::caches(blocs_, replies_, profondeurs_);
    QList<bool> tranchesVues(blocs_.size() / parTranche + 1, false);
    for (qsizetype i = 0; i < blocs_.size(); ++i) {
        if (caches[i]) {
            if (rangees_[i])
                rangees_[i]->hide();
            continue;
        }
        tranchesVues[i / parTranche] = true;
        const BlocNote& b = blocs_[i];
        if (rangees_[i]) {
            rangees_[i]->definirReplie(replies_.contains(b.id));
            rangees_[i]->show();
            continue;
        }
        ParametresDeRangee p;
        // Des liaisons constantes : rien de ce qu'une rangée écrirait ne va nulle part.
        p.bloc = liaisonConstante(b, liaisons_);
        p.rang = rangNumerote(blocs_, i);
        p.selection = liaisonConstante(PlageTexte{}, liaisons_);
        p.selectionDemandee = liaisonConstante(std::optional<PlageTexte>(), liaisons_);
        p.focus = liaisonConstante(false, liaisons_);
        p.invite = b.nature == NatureBloc::depliable ? QStringLiteral("Bloc dépliable") : QString();
        if (b.nature == NatureBloc::tableau)
            p.rangTableau = rangDuTableau(blocs_, i);
        p.mep = mep_;
        p.verrou = QString();
        p.profondeur = profondeurs_[i];
        p.replie = replies_.contains(b.id);
        p.couleurHeritee = couleurs_[i];
        p.surRepli = [this, id = b.id] { basculer(id); };
        p.surEntree = [](qsizetype) {};
        p.surRetourArriereAuDebut = [] { return false; };
        p.echelle = Typographie::echelle();
        if (hote_)
            hote_(i, p);
        QVBoxLayout* pile = tranche(i);
        int place = 0;
        for (qsizetype k = i - i % parTranche; k < i; ++k)
            place += rangees_[k] != nullptr;
        rangees_[i] = new RangeeBloc(std::move(p), pile->parentWidget());
        pile->insertWidget(place, rangees_[i]);
    }
    // Une tranche dont toutes les rangées sont cachées ne prend pas de place.
    for (qsizetype t = 0; t < tranches_.size(); ++t)
        if (tranches_[t])
            tranches_[t]->parentWidget()->setVisible(tranchesVues[t]);
}
