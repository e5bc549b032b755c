#pragma once
// La feuille « Citer un document » : le champ de recherche sur les titres,
// puis l'échec, le squelette, l'état vide ou la carte des résultats avec
// « Charger la suite ». Une rangée choisie rend sa citation et ferme la
// feuille. Elle dessine un `CitationModele`.

#include "Core/FeuillesDuChat/CitationModele.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>

#include <functional>

class QVBoxLayout;

// Une rangée de résultat : toute sa largeur se clique ; Espace la choisit aussi.
class RangeeDeCitation final : public BoutonBase {
    Q_OBJECT
public:
    RangeeDeCitation(const DocumentTrouve& d, QWidget* parent = nullptr);
    const DocumentTrouve& document() const { return document_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DocumentTrouve document_;
};

class FeuilleCitation final : public FeuilleQuorel {
    Q_OBJECT
public:
    using Choisir = std::function<void(const Citation&)>;
    FeuilleCitation(Session& session, QString requeteInitiale, QStringList bases, Choisir choisir,
                    QWidget* parent = nullptr);
    CitationModele* modele() const { return modele_; }
    QList<RangeeDeCitation*> rangees() const;
    Lien* suite() const { return suite_; }
    void choisir(const DocumentTrouve& d);

protected:
    void showEvent(QShowEvent*) override;

private:
    void redessiner();

    CitationModele* modele_;
    Choisir choisir_;
    Liaison<QString> requete_;
    QVBoxLayout* zone_;
    QPointer<Lien> suite_;
    QPointer<QWidget> carte_;
};
