#pragma once
// L'imprimante où part une impression : celle du bureau demande d'abord à
// l'utilisateur par le panneau d'impression, modal à sa fenêtre, et garde une
// seule imprimante (et ses réglages) pour toute la vie du programme ; la
// doublure imprime dans un fichier PDF sans rien demander.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QPrinter;
class QWidget;

namespace Plateforme {

class Imprimante {
public:
    virtual ~Imprimante() = default;
    // L'imprimante choisie ; nulle quand l'utilisateur renonce.
    virtual QCoro::Task<QPrinter*> choisir(QWidget* fenetre) = 0;

    static Imprimante& courante();
    static void installer(Imprimante* imprimante);
};

class ImprimanteDuBureau final : public Imprimante {
public:
    QCoro::Task<QPrinter*> choisir(QWidget* fenetre) override;
};

class ImprimanteEnPdf final : public Imprimante {
public:
    explicit ImprimanteEnPdf(QString chemin);
    ~ImprimanteEnPdf() override;
    QCoro::Task<QPrinter*> choisir(QWidget* fenetre) override;
    int demandes() const { return demandes_; }

private:
    std::unique_ptr<QPrinter> imprimante_;
    int demandes_ = 0;
};

}  // namespace Plateforme
