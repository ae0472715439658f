// The sysquill_query Ansible module, run by Debian's ansible-playbook on
// this computer (connection local) over a captured tree: what it returns
// must be what the query tool prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/QueryTool.h"
#include "tests/support/LocalComputer.h"
#include "tests/support/RequiredService.h"
#include "tests/support/ThrowawaySshd.h"
#include "tests/unit/TempTree.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program on PATH, empty when there is none.
std::string OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
    return {};
}

std::string ToolJson(const std::vector<std::string>& queryArgs) {
    std::vector<std::string> args = {"sysquill-query", "--format", "json"};
    args.insert(args.end(), queryArgs.begin(), queryArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const testsupport::LocalComputer thisComputer;
    EXPECT_EQ(cli::RunQueryTool(static_cast<int>(argv.size()), argv.data(), out, err), 0) << err.str();
    return out.str();
}

// Runs an Ansible program with the tool's folder first on PATH and the
// module's folder as its library; its output goes to log. Returns its status.
int RunAnsible(std::vector<std::string> args, const TempTree& dir, const std::string& log) {
    const std::string toolDir = fs::path(SYSQUILL_QUERY_TOOL).parent_path().string();
    const char* path = std::getenv("PATH");
    std::vector<std::string> env = {
        "PATH=" + toolDir + ":" + (path ? path : "/usr/bin:/bin"),
        "ANSIBLE_LIBRARY=" + std::string(SYSQUILL_SOURCE_DIR) + "/data/ansible",
        // Ansible's own files stay in the test's folder, not the user's home.
        "HOME=" + dir.Dir(),
        "ANSIBLE_LOCAL_TEMP=" + dir.Dir() + "/tmp",
        "ANSIBLE_REMOTE_TEMP=" + dir.Dir() + "/tmp",
        "ANSIBLE_NOCOLOR=1",
        "ANSIBLE_RETRY_FILES_ENABLED=0",
        "ANSIBLE_PYTHON_INTERPRETER=auto_silent",
        "LANG=C.UTF-8",
    };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AnsibleModule, ReturnsWhatTheToolPrintsAsFactsAndChangesNothing) {
    if (OnPath("ansible-playbook").empty()) {
        SYSQUILL_SKIP_WITHOUT_SERVICE("ansible-playbook is not installed (ansible-core)");
    }
    const std::string tree = std::string(SYSQUILL_FIXTURES) + "/physical-desktop/tree";
    const std::string bios = "SELECT Manufacturer, Name, Version FROM Win32_BIOS";
    const std::string caches = "SELECT Purpose, InstalledSize FROM Win32_CacheMemory";
    TempTree dir;
    // What the tool prints, as the playbook's expectations: JSON is YAML.
    dir.File("/expected.yml", "bios: " + ToolJson({"--root", tree, bios}) +
                                  "caches: " + ToolJson({"--root", tree, caches}) +
                                  "page: " + ToolJson({"--root", tree, "--page", "BIOS"}));
    dir.File("/play.yml", R"(- hosts: localhost
  gather_facts: false
  vars_files: [expected.yml]
  vars:
    tree: ")" + tree + R"("
  tasks:
    - name: one query
      sysquill_query:
        query: ")" + bios + R"("
        root: "{{ tree }}"
      register: one
    - name: the facts it set
      set_fact:
        after_one: "{{ sysquill }}"
    - name: several queries, in check mode
      sysquill_query:
        query: [")" + bios + R"(", ")" +
                              caches + R"("]
        root: "{{ tree }}"
      check_mode: true
      register: several
    - name: a page
      sysquill_query:
        page: BIOS
        root: "{{ tree }}"
      register: page_rows
    - name: a class that is not there
      sysquill_query:
        query: SELECT * FROM Win32_Nope
        root: "{{ tree }}"
      register: nope
      ignore_errors: true
    - name: a host that looks like an option
      sysquill_query:
        query: ")" + bios + R"("
        host: "-oProxyCommand=true"
      register: option
      ignore_errors: true
    - name: both query and page
      sysquill_query:
        query: ")" + bios + R"("
        page: BIOS
      register: both
      ignore_errors: true
    - assert:
        that:
          - one.instances == bios
          - one.query_results == [bios]
          - after_one.instances == bios
          - not one.changed
          - several.query_results == [bios, caches]
          - several.instances == bios + caches
          - not several.changed
          - page_rows.instances == page
          - nope is failed
          - "'(0x80041010)' in nope.msg"
          - option is failed
          - "'(0x80041008)' in option.msg"
          - both is failed
          - "'mutually exclusive' in both.msg"
)");
    const std::string log = dir.Dir() + "/ansible.log";
    const int status =
        RunAnsible({"ansible-playbook", "-i", "localhost,", "-c", "local", dir.Dir() + "/play.yml"}, dir, log);
    EXPECT_EQ(status, 0) << sshtest::ReadText(log);
    // The assertions were reached and held.
    EXPECT_NE(sshtest::ReadText(log).find("All assertions passed"), std::string::npos) << sshtest::ReadText(log);
}

// ansible-doc reads the module's documentation, as Ansible's own checks and
// users do: its YAML must parse.
TEST(AnsibleModule, DocumentationReads) {
    if (OnPath("ansible-doc").empty()) {
        SYSQUILL_SKIP_WITHOUT_SERVICE("ansible-doc is not installed (ansible-core)");
    }
    TempTree dir;
    const std::string log = dir.Dir() + "/doc.log";
    EXPECT_EQ(RunAnsible({"ansible-doc", "sysquill_query"}, dir, log), 0) << sshtest::ReadText(log);
    const std::string text = sshtest::ReadText(log);
    for (const char* option : {"- query", "- page", "- host", "- root"})
        EXPECT_NE(text.find(option), std::string::npos) << option << "\n" << text;
}

}  // namespace
