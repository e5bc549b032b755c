#pragma once
// Les modules que le programme charge après sa première image : les réunions
// (`ReunionsDuProgramme` : l'enregistreur, la veille, la dictée, la
// transcription et la lecture des intervenants, toute la pile du son) et les
// pages de note (la page, l'éditeur web et son moteur). Rien de cela ne doit
// retarder la fenêtre. Un module se sert des objets partagés du programme (le
// programme les exporte) ; sans module, le programme vit sans ce qu'il porte
// et le dit dans son journal.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

class QObject;

class ModuleDuProgramme final {
public:
    // Le fichier du module, son point d'entrée (`QObject* (QObject* contexte)`,
    // qui branche ce que porte le module et rend ce qui le défait), le début
    // de la ligne du journal quand il manque, puis quand il est branché, et
    // s'il porte un moteur web dont les contextes OpenGL se partagent.
    struct Description {
        const char* fichier;
        const char* pointDEntree;
        const char* absence;
        const char* branche;
        bool contextesGLPartages = false;
    };
    static const Description reunions;
    static const Description notes;

    // À côté du programme dans l'arbre de construction, sinon là où il s'installe.
    static QString cheminInstalle(const char* fichier);

    // Le contexte OpenGL commun avec lequel partagent ceux créés ensuite.
    // Demandé dès le lancement (Qt::AA_ShareOpenGLContexts), il chargerait
    // la pile OpenGL avant la première image : il est créé juste avant le
    // module qui le veut, quand aucune fenêtre n'a encore de contexte. Hors
    // écran, ou sans OpenGL, le moteur web rendra sans GPU ; sur un OpenGL
    // rendu par le processeur aussi, et ses pages se peindront sans texture
    // (le graphe de scène logiciel de Qt Quick).
    static void partagerLesContextesGL();
    // Vrai pour le nom d'un rendu OpenGL fait par le processeur (Mesa sans pilote).
    static bool renduLogiciel(const QByteArray& nomDuRendu);

    // Sans chemin : celui de l'installation.
    explicit ModuleDuProgramme(Description description, QString chemin = {});
    // Défait ce qui est branché ; le module, lui, reste chargé.
    ~ModuleDuProgramme();
    ModuleDuProgramme(const ModuleDuProgramme&) = delete;
    ModuleDuProgramme& operator=(const ModuleDuProgramme&) = delete;

    // Une fois : charge le module et appelle son point d'entrée avec ce
    // contexte. Faux sans module, ou quand le point d'entrée ne rend rien.
    bool brancher(QObject* contexte = nullptr);
    bool branche() const { return branchement_ != nullptr; }

private:
    Description description_;
    QString chemin_;
    bool tente_ = false;
    std::unique_ptr<QObject> branchement_;
};
