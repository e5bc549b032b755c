#pragma once
// La page « Mémoire d'équipe » du volet : une carte par fait, qui pousse la
// page du fait. Elle dessine `MemoireDuVolet`.

#include "Core/Projet/MemoireDuVolet.h"

#include <QtWidgets/QWidget>

#include <functional>

class PageDeVolet;

class MemoireDuVoletVue final : public QWidget {
    Q_OBJECT
public:
    MemoireDuVoletVue(Session& session, QString projetId, std::function<void()> retour, std::function<void()> fermer,
                      std::function<void(const ProjetVue::FaitResume&)> ouvrir, QWidget* parent = nullptr);
    MemoireDuVolet& modele() const { return *modele_; }
    PageDeVolet* cadre() const { return cadre_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void redessiner();

    MemoireDuVolet* modele_;
    std::function<void(const ProjetVue::FaitResume&)> ouvrir_;
    PageDeVolet* cadre_;
    QWidget* contenu_ = nullptr;
    bool montre_ = false;
};
