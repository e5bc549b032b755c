#include "ApercuDeBlocs.h"

#include "Core/Modeles/NotesConteneurs/Conteneurs.h"
#include "LiaisonsDeBloc.h"
#include "UI/Typographie.h"

#include <QtWidgets/QVBoxLayout>

ApercuDeBlocs::ApercuDeBlocs(QList<BlocNote> blocs, QWidget* parent, Hote hote)
    : QWidget(parent),
      blocs_(std::move(blocs)),
      hote_(std::move(hote)),
      mep_(new Liaison<MiseEnPageNote>(MiseEnPageNote::vide(), this)),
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

void ApercuDeBlocs::montrer() {
    const QList<bool> caches = Conteneurs::caches(blocs_, replies_, profondeurs_);
    int place = 0;
    for (qsizetype i = 0; i < blocs_.size(); ++i) {
        if (caches[i]) {
            if (rangees_[i]) {
                rangees_[i]->hide();
                ++place;
            }
            continue;
        }
        const BlocNote& b = blocs_[i];
        if (!rangees_[i]) {
            ParametresDeRangee p;
            // Des liaisons constantes : rien de ce qu'une rangée écrirait ne va nulle part.
            p.bloc = liaisonConstante(b, this);
            p.rang = rangNumerote(blocs_, i);
            p.selection = liaisonConstante(PlageTexte{}, this);
            p.selectionDemandee = liaisonConstante(std::optional<PlageTexte>(), this);
            p.focus = liaisonConstante(false, this);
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
            rangees_[i] = new RangeeBloc(std::move(p), this);
            pile_->insertWidget(place, rangees_[i]);
        } else {
            rangees_[i]->definirReplie(replies_.contains(b.id));
            rangees_[i]->show();
        }
        ++place;
    }
    // Les rangées cachées restent dans la pile, sans y prendre de place.
}
