#pragma once
// Les réunions du programme (`ReunionsDuProgramme`) vivent dans un module
// chargé après la première image : l'enregistreur, la veille, la dictée, la
// transcription et la lecture des intervenants lient toute la pile du son, qui
// ne doit pas retarder la fenêtre. Le module se sert des objets partagés du
// programme (le programme les exporte) ; sans module, le programme vit sans
// réunions et le dit dans son journal.

#include <QtCore/QString>

#include <memory>

class QObject;

class ModuleDesReunions final {
public:
    // À côté du programme dans l'arbre de construction, sinon là où il s'installe.
    static QString cheminInstalle();

    explicit ModuleDesReunions(QString chemin = cheminInstalle());
    // Défait les réunions branchées ; le module, lui, reste chargé.
    ~ModuleDesReunions();
    ModuleDesReunions(const ModuleDesReunions&) = delete;
    ModuleDesReunions& operator=(const ModuleDesReunions&) = delete;

    // Une fois : charge le module et branche ses réunions. Faux sans module.
    bool brancher();
    bool branche() const { return reunions_ != nullptr; }

private:
    QString chemin_;
    bool tente_ = false;
    std::unique_ptr<QObject> reunions_;
};
