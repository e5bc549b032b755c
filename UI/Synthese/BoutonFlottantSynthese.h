#pragma once
// Le bouton flottant de la synthèse, au bas d'une page de note : « Générer la
// synthèse » (ou son libellé du moment), le rouet pendant une rédaction ou une
// demande, la confirmation quand la demande remplacerait une synthèse
// corrigée, et avant la première synthèse le bouton des options. Sans libellé,
// rien n'est dessiné. La demande elle-même est au geste.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "UI/Composants/Liaison.h"
#include "UI/Synthese/ContexteSynthese.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Animateur;
class BoutonPrincipal;
class BoutonRond;
class GesteSynthese;
class OptionsDeSynthese;

class BoutonFlottantSynthese final : public QWidget {
    Q_OBJECT
public:
    BoutonFlottantSynthese(NoteDetail note, GesteSynthese& geste, std::optional<QString> libelle,
                           ContexteSynthese contexte, std::function<void(NoteDetail)> surNote,
                           std::function<void()> apres, QWidget* parent = nullptr);
    ~BoutonFlottantSynthese() override;

    // La note telle que la page l'a lue ; une autre note repose le geste.
    void definirNote(NoteDetail note);
    void definirLibelle(std::optional<QString> libelle);
    const NoteDetail& note() const { return note_; }
    const std::optional<QString>& libelle() const { return libelle_; }

    // Une rédaction ou une demande est en cours.
    bool occupe() const;
    BoutonPrincipal* boutonGenerer() const { return generer_; }
    // Le bouton des options, ou rien quand il n'est pas offert.
    BoutonRond* boutonOptions() const;
    OptionsDeSynthese* options() const { return options_; }
    Liaison<bool>& confirmation() { return confirmation_; }
    Liaison<bool>& optionsOuvertes() { return optionsOuvertes_; }

    // Le geste du bouton : la confirmation, sinon `apres` puis la demande.
    void demander();
    // Montré, ou encore en train de s'effacer.
    bool present() const { return present_; }
    static constexpr int dureeTransitionMs = 180;
    static constexpr double decalageTransition = 8;

    QSize sizeHint() const override;

signals:
    void presenceChange();

protected:
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent*) override;

private:
    void lancer(bool ecraser);
    void suivre();
    void poserTransition(double part);
    // Sans parent, rien ne se montre : le bouton n'est pas une fenêtre.
    void appliquerPresence();
    NoteDetail note_;
    QPointer<GesteSynthese> geste_;
    std::optional<QString> libelle_;
    ContexteSynthese contexte_;
    std::function<void(NoteDetail)> surNote_;
    std::function<void()> apres_;
    Liaison<bool> confirmation_{false};
    Liaison<bool> optionsOuvertes_{false};
    QWidget* contenu_;
    Animateur* apparition_;
    bool present_ = false;
    BoutonPrincipal* generer_;
    BoutonRond* options_bouton_;
    OptionsDeSynthese* options_;
};
