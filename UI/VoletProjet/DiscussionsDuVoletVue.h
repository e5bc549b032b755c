#pragma once
// La page « Discussions » du volet : la recherche, les conversations en
// sections de date, « Charger la suite », la note sur leur caractère privé ;
// une rangée ouvre sa conversation, ses menus la renomment, la rangent dans
// un projet ou la suppriment. Elle dessine `DiscussionsDuVolet`.

#include "Core/Projet/DiscussionsDuVolet.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class ChampRecherche;
class PageDeVolet;
class RangeeConversation;

class DiscussionsDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    DiscussionsDuVoletVue(Session& session, QString projetId, std::function<void()> retour,
                          std::function<void()> fermer, std::function<void(const QString&)> ouvrir,
                          QWidget* parent = nullptr);
    DiscussionsDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }
    Lien* lienDeSuite() const { return suite_; }
    RangeeConversation* rangee(const QString& id) const;
    // La conversation dont la feuille du renommage ou du rangement est ouverte.
    Liaison<std::optional<ConversationSummary>>& renommage() { return renommage_; }
    Liaison<std::optional<ConversationSummary>>& rangement() { return rangement_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void redessiner();

    Session& session_;
    DiscussionsDuVolet* modele_;
    std::function<void(const QString&)> ouvrir_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    QPointer<Lien> suite_;
    bool montre_ = false;
    Liaison<std::optional<ConversationSummary>> renommage_;
    Liaison<std::optional<ConversationSummary>> rangement_;
};
