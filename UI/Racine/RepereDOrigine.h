#pragma once
// La marque de la note d'où une conversation est née : le pictogramme du
// carnet, et au besoin le libellé de la note ; une seule phrase pour
// l'infobulle et pour la lecture d'écran. Les rangées de conversations de la
// barre latérale et de la liste s'en servent.

#include "Core/Apparence/ThemeServi.h"
#include "Core/Modeles/Models/Conversation.h"

#include <QtWidgets/QWidget>

class PictoVue;
class Texte;

class RepereDOrigine final : public QWidget {
    Q_OBJECT
public:
    RepereDOrigine(Role encre, double opacite, double taille, bool avecLibelle, QWidget* parent = nullptr);

    void definir(const AncreDeConversation& ancre);
    const AncreDeConversation& ancre() const { return ancre_; }
    // Le libellé est montré : demandé, note accessible, libellé non vide.
    bool libelleMontre() const;

    // « Née de la note « … » », ou « Née d'une note qui n'est plus accessible ».
    static QString phrase(const AncreDeConversation& ancre);

private:
    AncreDeConversation ancre_;
    bool avecLibelle_;
    bool pose_ = false;
    PictoVue* picto_;
    Texte* libelle_;
};
