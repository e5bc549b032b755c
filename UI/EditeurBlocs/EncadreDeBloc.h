#pragma once
// Le bloc d'encadré : un panneau teinté, l'emoji de son type qui ouvre le menu
// des types, et son texte dans un champ de bloc.

#include "Core/Modeles/NotesBlocs/BlocNote.h"
#include "UI/ChampBloc/ChampBloc.h"
#include "UI/ChampBloc/MiseEnFormeEnLigne.h"

#include <QtWidgets/QWidget>

class VoletDeMenu;
struct ElementMenu;

class EncadreDeBloc final : public QWidget {
    Q_OBJECT
public:
    EncadreDeBloc(Liaison<BlocNote>* bloc, Liaison<PlageTexte>* selection,
                  Liaison<std::optional<PlageTexte>>* selectionDemandee, Liaison<bool>* focus, QString invite,
                  QFont police, Encre encre, bool lectureSeule, ChampBloc::Rappels rappels, QWidget* parent = nullptr);

    // Le type résolu du bloc ("NOTE" quand il est vide ou inconnu).
    Encadre type() const;
    // La couleur du fond : la couleur du bloc si elle se résout en fond, sinon la teinte du type.
    std::optional<CouleurAdaptative> fond() const;
    QList<ElementMenu> elements();
    VoletDeMenu* menu() const { return menu_; }
    ChampBloc* champ() const { return champ_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* e) override;

private:
    void majMenu();
    Liaison<BlocNote>* bloc_;
    VoletDeMenu* menu_;
    ChampBloc* champ_;
};
