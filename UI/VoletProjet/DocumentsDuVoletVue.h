#pragma once
// La page « Documents » du volet : les cartes des documents, « Charger la
// suite », le menu d'une carte qui retire après confirmation. Elle dessine
// `DocumentsDuVolet`.

#include "Core/Projet/DocumentsDuVolet.h"
#include "Core/Apparence/ElementMenu.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>


class PageDeVolet;
template <typename T>
class PresentantUneValeur;

class DocumentsDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    DocumentsDuVoletVue(Session& session, QString projetId, bool modifiable, std::function<void()> retour,
                        std::function<void()> fermer, std::function<void()> aChange,
                        std::function<void(const DocumentProjet&)> ouvrir, QWidget* parent = nullptr);
    DocumentsDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }
    Lien* lienDeSuite() const { return suite_; }
    Liaison<std::optional<DocumentProjet>>& aSupprimer() { return aSupprimer_; }
    PresentantUneValeur<DocumentProjet>* confirmation() const { return confirmation_; }
    // Les entrées du menu d'une carte : « Supprimer » pour qui peut modifier, rien sinon.
    ElementsMenu menuDe(const DocumentProjet& document);

protected:
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void redessiner();

    DocumentsDuVolet* modele_;
    bool modifiable_;
    std::function<void(const DocumentProjet&)> ouvrir_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    QPointer<Lien> suite_;
    bool montre_ = false;
    Liaison<std::optional<DocumentProjet>> aSupprimer_;
    PresentantUneValeur<DocumentProjet>* confirmation_ = nullptr;
};
