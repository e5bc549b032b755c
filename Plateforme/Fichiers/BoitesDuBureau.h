#pragma once
// Les boîtes de Qt (fichiers, impression, boutons standard) comme le reste du
// programme : en français, et celles de fichiers par le portail du bureau
// quand il les offre.

#include <string>
#include <vector>

class QCoreApplication;

namespace Plateforme {

// Les arguments remis à la QApplication : ceux du programme, plus le thème du
// portail du bureau quand personne n'a choisi de thème (QT_QPA_PLATFORMTHEME,
// -platformtheme) et que Qt l'a. Ce thème garde celui du bureau et ne fait
// que passer les boîtes de fichiers au portail, quand il offre les siennes ;
// sans lui, ce sont celles de Qt. Choisi par argument, il ne passe pas aux
// processus lancés ensuite. Doit vivre autant que la QApplication.
class ArgumentsDesBoites {
public:
    ArgumentsDesBoites(int argc, char** argv);
    ArgumentsDesBoites(const ArgumentsDesBoites&) = delete;
    ArgumentsDesBoites& operator=(const ArgumentsDesBoites&) = delete;

    int& argc() { return argc_; }
    char** argv() { return pointeurs_.data(); }
    bool avecLePortail() const { return portail_; }

private:
    std::vector<std::string> textes_;
    std::vector<char*> pointeurs_;
    int argc_ = 0;
    bool portail_ = false;
};

// Installe la traduction française des textes de Qt (qtbase) ; faux quand
// elle manque (les boîtes restent alors en anglais, et le journal le dit).
bool traduireLesBoitesDeQt(QCoreApplication& application);

}  // namespace Plateforme
