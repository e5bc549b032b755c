#pragma once
// Un hôte de test qui lie les rangées d'un aperçu à sa propre liste de blocs,
// comme un éditeur le ferait, et note ce que les rangées lui rendent.

#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "UI/ChampBloc/ChampBloc.h"
#include "UI/EditeurBlocs/ApercuDeBlocs.h"
#include "UI/EditeurBlocs/RangeeBloc.h"
#include "tests/UI/Rendus.h"

#include <QtTest/QTest>
#include <QtWidgets/QScrollArea>

#include <memory>

struct HoteDeBlocs {
    QList<BlocNote> blocs;
    QList<Liaison<BlocNote>*> liaisons;
    Liaison<MiseEnPageNote> mep;
    QList<std::pair<qsizetype, qsizetype>> entrees;
    QList<qsizetype> retours;
    std::unique_ptr<QObject> proprietaire = std::make_unique<QObject>();

    explicit HoteDeBlocs(QList<BlocNote> b) : blocs(std::move(b)) {
        for (qsizetype i = 0; i < blocs.size(); ++i) {
            auto* l = new Liaison<BlocNote>(blocs[i], proprietaire.get());
            QObject::connect(l, &LiaisonBase::change, proprietaire.get(), [this, i, l] { blocs[i] = l->valeur(); });
            liaisons << l;
        }
    }
    // Les réglages d'une rangée modifiable : ses liaisons, aucun verrou, les rappels de l'hôte.
    ApercuDeBlocs::Hote lier() {
        return [this](qsizetype i, ParametresDeRangee& p) {
            p.bloc = liaisons[i];
            p.selection = new Liaison<PlageTexte>({}, proprietaire.get());
            p.selectionDemandee = new Liaison<std::optional<PlageTexte>>(std::nullopt, proprietaire.get());
            p.focus = new Liaison<bool>(false, proprietaire.get());
            p.mep = &mep;
            p.verrou.reset();
            p.surEntree = [this, i](qsizetype n) { entrees.append({i, n}); };
            p.surRetourArriereAuDebut = [this, i] {
                retours << i;
                return true;
            };
        };
    }
};
