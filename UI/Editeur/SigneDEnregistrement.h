#pragma once
// Le signe de l'enregistrement du corps : une coche, un point, un rouet ou
// une alerte selon l'état, dans un carré de 44 points ; son texte détaillé en
// bulle d'aide et, au clic, dans une petite fenêtre surgissante.

#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtWidgets/QAbstractButton>

#include <memory>
#include <optional>

namespace Plateforme {
class Echeance;
}

class SigneDEnregistrement final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SigneDEnregistrement(QWidget* parent = nullptr);
    ~SigneDEnregistrement() override;

    void poser(EtatNote etat, const std::optional<QString>& majLe);
    static QString libelle(EtatNote etat);
    EtatNote etat() const { return etat_; }
    QString detail() const;
    QWidget* detailAffiche() const { return bulle_; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void montrerLeDetail();
    void tourner();

    EtatNote etat_ = EtatNote::propre;
    std::optional<QString> majLe_;
    QWidget* bulle_ = nullptr;
    int phase_ = 0;
    std::unique_ptr<Plateforme::Echeance> tour_;
};
