#pragma once
// Les pièces de la visionneuse des versions : la rangée d'une version dans la
// colonne de droite, et un segment de l'aperçu, teinté selon ce qui a changé
// depuis la version précédente (un retrait se déplie à la demande).

#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
#include "Core/NotesCollab/HistoriqueNote.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class ApercuDeBlocs;
class PictoVue;

class LigneDeVersion final : public QAbstractButton {
    Q_OBJECT
public:
    LigneDeVersion(const ResumeDeVersion& version, QWidget* parent = nullptr);
    const ResumeDeVersion& version() const { return version_; }
    // Les textes montrés, dans l'ordre (titre, date, libellé, ligne des auteurs).
    QStringList lignes() const;
    // Les pastilles montrées (trois auteurs au plus).
    int pastilles() const { return pastilles_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ResumeDeVersion version_;
    QStringList lignes_;
    int pastilles_ = 0;
    bool survole_ = false;
};

class SegmentRendu final : public QWidget {
    Q_OBJECT
public:
    explicit SegmentRendu(const SegmentLu& segment, QWidget* parent = nullptr);
    EtatDeSegment etat() const { return etat_; }
    // Un retrait : son en-tête, qui déplie ou replie son contenu.
    QAbstractButton* entete() const { return entete_; }
    bool deplie() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EtatDeSegment etat_;
    QAbstractButton* entete_ = nullptr;
    PictoVue* chevron_ = nullptr;
    ApercuDeBlocs* blocs_ = nullptr;
};
