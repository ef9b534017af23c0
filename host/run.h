// One run of huecat: the command line read, the plug-ins found, every input
// read and coloured through the writer of the chosen format.
#pragma once

namespace hue::host {

// How a run ended; the worst outcome of any file decides.
enum class Status {
    Done = 0,
    WriteFailed = 1,   // the output (or a saved theme) could not be written
    BadInput = 2,      // an input, option or plug-in name was refused
    PluginFailed = 3,  // a plug-in could not construct its context or stopped advancing
};

Status runCommandLine(int argc, char** argv);

}  // namespace hue::host
