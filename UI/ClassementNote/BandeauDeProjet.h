#pragma once
// Le bandeau du projet d'une note : la vignette du projet et la phrase que
// le service en donne, et, quand il le permet, « Retirer du projet » (après
// confirmation, par `GestesDeProjet::retirer`). Il suit le projet publié par
// le bail. Et la présentation d'un rangement qui attend confirmation.

#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class BailNote;
class EnteteNoteModele;
class Lien;
class QHBoxLayout;
class Rouet;
class Texte;

class BandeauDeProjet final : public QWidget {
    Q_OBJECT
public:
    using Apres = std::function<QCoro::Task<>()>;
    BandeauDeProjet(BailNote& bail, QString noteId, Apres apres, API* api, QWidget* parent = nullptr);

    Texte* phrase() const { return phrase_; }
    QWidget* bouton() const;
    bool enCours() const { return enCours_; }
    Liaison<bool>& aConfirmer() { return aConfirmer_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void suivre();
    QCoro::Task<> retirer(ProjetDeNote projet);
    void poserEnCours(bool enCours);
    QPointer<BailNote> bail_;
    QString noteId_;
    Apres apres_;
    QPointer<API> api_;
    QHBoxLayout* rangee_;
    QWidget* vignette_ = nullptr;
    Texte* phrase_;
    Lien* bouton_;
    Rouet* rouet_;
    Liaison<bool> aConfirmer_{false};
    bool enCours_ = false;
};

// Présente le rangement en attente tant que la liaison en tient un ; les deux
// boutons ferment la feuille et vident la liaison.
QObject* confirmationDeRangement(QWidget* vue, Liaison<std::optional<RangementAConfirmer>>& attente);

// Le rangement en attente de l'en-tête d'une page : la liaison suit le modèle,
// et la feuille fermée, confirmée ou non, l'y oublie.
QObject* confirmationDeRangement(QWidget* vue, EnteteNoteModele& entete);
