#pragma once
// Les cartes des blocs de fichier et de sous-page, au plus simple : le nom du
// fichier joint, le titre de la sous-page ; un clic sur la sous-page ouvre sa
// note ("quorel.ouvrirNote").

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "Core/Modeles/NotesBlocs/SousPages.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>

#include <optional>

// Le nom de la notification qui ouvre une note (objet : son id).
inline const QString quorelOuvrirNote = QStringLiteral("quorel.ouvrirNote");

class CarteDeBloc : public BoutonBase {
    Q_OBJECT
public:
    CarteDeBloc(Picto picto, QString titre, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    const QString& titre() const { return titre_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Picto picto_;
    QString titre_;
};

// Une sous-page : son icône (ou le document), son titre souligné, ou
// « Page introuvable » atténué ; sur `carte` tant que la rangée a le curseur.
class CarteDeSousPage final : public CarteDeBloc {
    Q_OBJECT
public:
    CarteDeSousPage(BlocNote bloc, std::optional<QList<PageDeNote>> pages, Liaison<bool>* focus,
                    bool peutPrendreLeCurseur, QWidget* parent = nullptr);
    const SousPages::Carte& etat() const { return carte_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SousPages::Carte carte_;
    QPointer<Liaison<bool>> focus_;
};

class CarteDeFichierJoint final : public CarteDeBloc {
    Q_OBJECT
public:
    CarteDeFichierJoint(BlocNote bloc, std::optional<FichierJoint> info, Liaison<bool>* focus,
                        bool peutPrendreLeCurseur, QWidget* parent = nullptr);
};
