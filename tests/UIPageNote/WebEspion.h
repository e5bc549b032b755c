/*
 * Passes the page's entries to a real coordinator and re-emits its signals, so the page under test
 * works with a live editor while the test reads what was handed over.
 */
#pragma once
// Le pont réel de l'éditeur, dont la page retient les dernières entrées : les
// recherches et les transports posés.

#include "UI/Editeur/CoordinateurEditeurWeb.h"

#include <QtCore/QList>

#include <optional>

class WebEspion final : public EditeurNoteWeb {
public:
    explicit WebEspion(CoordinateurEditeurWeb* reel) : reel_(reel) {
        connect(reel, &EditeurNoteWeb::texteChange, this, &EditeurNoteWeb::texteChange);
        connect(reel, &EditeurNoteWeb::miseEnPageChange, this, &EditeurNoteWeb::miseEnPageChange);
        connect(reel, &EditeurNoteWeb::pretChange, this, &EditeurNoteWeb::pretChange);
        connect(reel, &EditeurNoteWeb::echecChange, this, &EditeurNoteWeb::echecChange);
        connect(reel, &EditeurNoteWeb::hauteurChange, this, &EditeurNoteWeb::hauteurChange);
        connect(reel, &EditeurNoteWeb::rangChange, this, &EditeurNoteWeb::rangChange);
        connect(reel, &EditeurNoteWeb::curseurServi, this, &EditeurNoteWeb::curseurServi);
    }
    // Both lists grow by one here, so an index names the same call in each; an absent search is
    // kept as nullopt.
    void poser(const EntreesEditeurNoteWeb& e) override {
        recherches.append(e.recherche);
        transports.append(e.transport.data());
        reel_->poser(e);
    }
    QWidget* widget() override { return reel_->widget(); }
    QList<std::optional<DemandeRecherche>> recherches;
    // Raw pointers: an entry here does not keep its transport alive.
    QList<TransportCollab*> transports;

private:
    // Not deleted here, and must outlive the calls made through it.
    CoordinateurEditeurWeb* reel_;
};
