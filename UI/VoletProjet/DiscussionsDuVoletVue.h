#pragma once
// La page « Discussions » du volet : la recherche, les conversations en
// sections de date, « Charger la suite », la note sur leur caractère privé ;
// une rangée ouvre sa conversation, son menu la supprime. Elle dessine
// `DiscussionsDuVolet`.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Projet/DiscussionsDuVolet.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class ChampRecherche;
class PageDeVolet;

class DiscussionsDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    DiscussionsDuVoletVue(Session& session, QString projetId, std::function<void()> retour,
                          std::function<void()> fermer, std::function<void(const QString&)> ouvrir,
                          QWidget* parent = nullptr);
    DiscussionsDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }
    Lien* lienDeSuite() const { return suite_; }
    ElementsMenu menuDe(const QString& id);

protected:
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void redessiner();

    Session& session_;
    DiscussionsDuVolet* modele_;
    std::function<void(const QString&)> ouvrir_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    QPointer<Lien> suite_;
    bool montre_ = false;
};
